// The modal error box: a GtkMessageDialog in gtk_dialog_run's own loop, or a line on stderr
// when there is no display.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/codec/text_codec.h"
#include "platform/gtk/native_window.h"

namespace pelmora::platform {

void ShowErrorBox(std::string_view caption, std::string_view text) {
  std::string captionUtf8 = platform::Cp936ToUtf8(caption);
  std::string textUtf8 = platform::Cp936ToUtf8(text);
  if (!gtk::GtkStarted()) {
    // No display to show a box on: the message still reaches the user.
    std::fprintf(stderr, "%s: %s\n", captionUtf8.c_str(), textUtf8.c_str());
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", textUtf8.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), captionUtf8.c_str());
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_widget_show_all(dialog);
  gtk_window_present(GTK_WINDOW(dialog));
  // gtk_dialog_run runs a nested loop: timers tick and windows paint meanwhile. Like the
  // system's message box, its loop does no pre-translation.
  gtk::ModalLoop modal;
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

}  // namespace pelmora::platform
