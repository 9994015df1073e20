// The message loop on GLib's main context and the quit request.
#include <gtk/gtk.h>

#include <vector>

#include "platform/gtk/native_window.h"

namespace pelmora::gtk {
namespace {

// Loops of RunMessageLoop, innermost last. The quit request ends the innermost one; it stays
// pending until a RunMessageLoop takes it, as a posted quit message stays in the queue.
std::vector<GMainLoop*> runningLoops;
bool quitPending = false;
int quitCode = 0;

}  // namespace
}  // namespace pelmora::gtk

namespace pelmora::platform {

int RunMessageLoop() {
  if (!gtk::quitPending) {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    gtk::runningLoops.push_back(loop);
    g_main_loop_run(loop);
    gtk::runningLoops.pop_back();
    g_main_loop_unref(loop);
  }
  gtk::quitPending = false;
  return gtk::quitCode;
}

void PumpWaitingMessages() {
  // Bounded, so that a source that is always ready cannot keep the caller here for good.
  for (int round = 0; round < 10000 && g_main_context_pending(nullptr); ++round) {
    g_main_context_iteration(nullptr, FALSE);
  }
}

void PostQuit(int exitCode) {
  gtk::quitPending = true;
  gtk::quitCode = exitCode;
  if (!gtk::runningLoops.empty()) g_main_loop_quit(gtk::runningLoops.back());
}
}  // namespace pelmora::platform
