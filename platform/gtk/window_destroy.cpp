// Destroying windows on GTK: the shared destroy sequence (platform/window_tree), with the
// records and widgets of this back end.
#include <gtk/gtk.h>

#include <algorithm>
#include <map>

#include "platform/gtk/native_window.h"
#include "platform/window_tree/destroy_sequence.h"

namespace pelmora::gtk {
namespace {

class GtkDestroySteps final : public window_tree::DestroySteps {
 public:
  bool IsLiving(WindowHandle handle) override {
    NativeWindow* window = Find(handle);
    return window != nullptr && !window->destroying;
  }

  std::vector<WindowHandle> OwnedBy(WindowHandle owner) override {
    std::vector<WindowHandle> owned;
    for (WindowHandle handle : AllWindows()) {
      NativeWindow* window = Find(handle);
      if (window->owner == owner && !window->destroying) owned.push_back(handle);
    }
    return owned;
  }

  std::vector<WindowHandle> ChildrenOf(WindowHandle handle) override {
    NativeWindow* window = Find(handle);
    return window == nullptr ? std::vector<WindowHandle>{} : window->children;
  }

  // The top widget of the tree is held until the records are gone: destroying it takes its
  // child widgets with it.
  void LeaveTree(WindowHandle top) override {
    NativeWindow* window = Find(top);
    if (window->widget != nullptr) widgets_[top] = GTK_WIDGET(g_object_ref(window->widget));
  }

  void MarkDestroying(WindowHandle handle) override { Find(handle)->destroying = true; }

  void SendDestroy(WindowHandle handle) override {
    StopTimersOf(handle);
    Deliver(handle, vocab::msg::Destroy);
  }

  void Finish(WindowHandle handle) override {
    NativeWindow* window = Find(handle);
    if (window == nullptr) return;
    // The procedure may free itself while handling the final message: detached first.
    platform::WindowProcedure* procedure = window->procedure;
    window->procedure = nullptr;
    if (procedure != nullptr) {
      procedure->OnMessage(platform::Message{handle, vocab::msg::NcDestroy, 0, 0});
    }
    StopTimersOf(handle);
    window = Find(handle);
    if (window == nullptr) return;
    if (NativeWindow* parent = Find(window->parent); parent != nullptr) {
      std::erase(parent->children, handle);
    }
    ForgetFocus(handle);
    Unregister(handle);
  }

  void TreeGone(WindowHandle top) override {
    auto held = widgets_.find(top);
    if (held == widgets_.end()) return;
    gtk_widget_destroy(held->second);
    g_object_unref(held->second);
    widgets_.erase(held);
  }

 private:
  std::map<WindowHandle, GtkWidget*> widgets_;
};

}  // namespace

void DestroyWindowTree(WindowHandle handle) {
  NativeWindow* window = Find(handle);
  if (window == nullptr || window->destroying) return;
  GtkDestroySteps steps;
  window_tree::DestroyWindowTree(handle, steps);
  UpdateFocus();
}

}  // namespace pelmora::gtk
