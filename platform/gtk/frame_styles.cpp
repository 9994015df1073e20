// How a frame's style bits become a GtkWindow's look and the window manager's hints.
#include "platform/gtk/frame_styles.h"

#include <algorithm>

namespace pelmora::gtk {

void ApplyFrameStyles(NativeWindow& window) {
  if (window.windowClass != platform::WindowClass::Frame || window.widget == nullptr) return;
  namespace style = vocab::style;
  namespace exstyle = vocab::exstyle;
  GtkWindow* gtkWindow = GTK_WINDOW(window.widget);
  gtk_window_set_decorated(gtkWindow, (window.style & style::Caption) == style::Caption);
  gtk_window_set_resizable(gtkWindow, (window.style & style::ThickFrame) != 0);
  gtk_window_set_deletable(gtkWindow, (window.style & style::SystemMenu) != 0);
  gtk_window_set_keep_above(gtkWindow, (window.exStyle & exstyle::Topmost) != 0);
  // The type hint can only be chosen before the window is mapped.
  if (!gtk_widget_get_mapped(window.widget)) {
    GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
    if ((window.exStyle & exstyle::ToolWindow) != 0) {
      hint = GDK_WINDOW_TYPE_HINT_UTILITY;
    } else if ((window.style & (style::MinimizeBox | style::MaximizeBox)) == 0) {
      hint = GDK_WINDOW_TYPE_HINT_DIALOG;
    }
    gtk_window_set_type_hint(gtkWindow, hint);
  }
  NativeWindow* owner = Find(window.owner);
  bool ownedByHidden =
      owner != nullptr && owner->windowClass == platform::WindowClass::HiddenOwner;
  gtk_window_set_skip_taskbar_hint(
      gtkWindow, ownedByHidden || (window.exStyle & exstyle::ToolWindow) != 0);
  GtkWindow* transientFor = nullptr;
  if (owner != nullptr && owner->windowClass == platform::WindowClass::Frame &&
      owner->widget != nullptr) {
    transientFor = GTK_WINDOW(owner->widget);
  }
  gtk_window_set_transient_for(gtkWindow, transientFor);
  ApplyFrameSize(window);
  ApplyWindowManagerHints(window);
}

void ApplyWindowManagerHints(NativeWindow& window) {
  if (window.windowClass != platform::WindowClass::Frame || window.widget == nullptr ||
      !gtk_widget_get_realized(window.widget)) {
    return;
  }
  namespace style = vocab::style;
  const std::uint32_t bits = window.style;
  int functions = 0;
  if ((bits & style::ThickFrame) != 0) functions |= GDK_FUNC_RESIZE;
  if (window.movable) functions |= GDK_FUNC_MOVE;
  if ((bits & style::MinimizeBox) != 0) functions |= GDK_FUNC_MINIMIZE;
  if ((bits & style::MaximizeBox) != 0) functions |= GDK_FUNC_MAXIMIZE;
  if ((bits & style::SystemMenu) != 0) functions |= GDK_FUNC_CLOSE;
  int decorations = 0;
  if ((bits & style::Caption) == style::Caption) {
    decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE;
    if ((bits & style::SystemMenu) != 0) decorations |= GDK_DECOR_MENU;
    if ((bits & style::MinimizeBox) != 0) decorations |= GDK_DECOR_MINIMIZE;
    if ((bits & style::MaximizeBox) != 0) decorations |= GDK_DECOR_MAXIMIZE;
    if ((bits & style::ThickFrame) != 0) decorations |= GDK_DECOR_RESIZEH;
  } else if ((bits & (style::Border | style::DialogFrame | style::ThickFrame)) != 0) {
    decorations = GDK_DECOR_BORDER;
  }
  GdkWindow* gdkWindow = gtk_widget_get_window(window.widget);
  gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(functions));
  gdk_window_set_decorations(gdkWindow, static_cast<GdkWMDecoration>(decorations));
}

void ApplyFrameSize(NativeWindow& window) {
  if (window.windowClass != platform::WindowClass::Frame || window.widget == nullptr) return;
  std::int32_t width = std::max(window.bounds.width, 1);
  std::int32_t height = std::max(window.bounds.height, 1);
  GtkWindow* gtkWindow = GTK_WINDOW(window.widget);
  if (gtk_window_get_resizable(gtkWindow)) {
    // The user may make it smaller than now: only the size, no minimum.
    gtk_widget_set_size_request(window.client, -1, -1);
    gtk_window_set_default_size(gtkWindow, width, height);
    gtk_window_resize(gtkWindow, width, height);
  } else {
    // A window that cannot be resized takes its content's request as its size.
    gtk_widget_set_size_request(window.client, width, height);
    gtk_window_resize(gtkWindow, width, height);
  }
}

}  // namespace pelmora::gtk
