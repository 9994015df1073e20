#include "platform/gtk/window_signals.h"

#include "platform/gtk/canvas.h"
#include "platform/gtk/frame_styles.h"

namespace pelmora::gtk {
namespace {

namespace msg = vocab::msg;

WindowHandle HandleOf(gpointer data) { return static_cast<WindowHandle>(GPOINTER_TO_SIZE(data)); }
gpointer DataOf(WindowHandle handle) { return GSIZE_TO_POINTER(static_cast<std::uintptr_t>(handle)); }

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  // The system does nothing of its own on a close request: the procedure decides.
  Deliver(HandleOf(data), msg::Close);
  return TRUE;
}

gboolean OnConfigureEvent(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr || window->destroying) return FALSE;
  WindowHandle handle = window->handle;
  platform::Rect now{event->x, event->y, event->width, event->height};
  platform::Rect before = window->bounds;
  window->bounds = now;
  if (now.left != before.left || now.top != before.top) {
    Deliver(handle, msg::Move, 0, PackWords(now.left, now.top));
  }
  if (now.width != before.width || now.height != before.height) {
    Deliver(handle, msg::Size, 0, PackWords(now.width, now.height));
  }
  return FALSE;
}

void OnActiveChanged(GObject* object, GParamSpec*, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr || window->destroying) return;
  bool active = gtk_window_is_active(GTK_WINDOW(object));
  if (active == window->active) return;
  window->active = active;
  WindowHandle handle = window->handle;
  if (!active) UpdateFocus();  // the focus leaves before the window is told it is inactive
  Deliver(handle, msg::Activate, active ? 1 : 0);
  if (active) UpdateFocus();
}

gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr) return FALSE;
  window->minimized = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  window->maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;
}

void OnFocusWidgetChanged(GtkWindow*, GtkWidget*, gpointer) { UpdateFocusSoon(); }

void OnRealized(GtkWidget*, gpointer data) {
  if (NativeWindow* window = Find(HandleOf(data))) ApplyWindowManagerHints(*window);
}

gboolean OnWidgetFocusChange(GtkWidget*, GdkEvent*, gpointer) {
  UpdateFocusSoon();
  return FALSE;
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr || window->procedure == nullptr || window->destroying) return FALSE;
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  CairoCanvas canvas(cr, platform::Size{allocation.width, allocation.height});
  Deliver(window->handle, msg::Paint, 0, reinterpret_cast<std::intptr_t>(
                                             static_cast<platform::Canvas*>(&canvas)));
  return FALSE;
}

void OnClicked(GtkButton*, gpointer data) {
  // lParam names the control, as the system's notification does.
  Deliver(HandleOf(data), msg::ReflectedCommand, vocab::notify::ButtonClicked,
          static_cast<std::intptr_t>(HandleOf(data)));
}

void OnEntryChanged(GtkEditable*, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr || window->settingText || window->destroying) return;
  Deliver(window->handle, msg::ReflectedCommand, vocab::notify::EditChanged,
          static_cast<std::intptr_t>(window->handle));
}

// A widget destroyed by GTK rather than through DestroyNativeWindow (the application is torn
// down, a window manager kills it): the procedures still get their destroy sequence.
void OnWidgetDestroyed(GtkWidget*, gpointer data) {
  NativeWindow* window = Find(HandleOf(data));
  if (window == nullptr || window->destroying) return;
  window->widget = nullptr;
  window->client = nullptr;
  DestroyWindowTree(window->handle);
}

}  // namespace

void ConnectWindowSignals(NativeWindow& window) {
  gpointer data = DataOf(window.handle);
  GtkWidget* widget = window.widget;
  if (widget == nullptr) return;
  g_signal_connect(widget, "destroy", G_CALLBACK(OnWidgetDestroyed), data);
  using platform::WindowClass;
  switch (window.windowClass) {
    case WindowClass::Frame:
      g_signal_connect(widget, "delete-event", G_CALLBACK(OnDeleteEvent), data);
      g_signal_connect(widget, "configure-event", G_CALLBACK(OnConfigureEvent), data);
      g_signal_connect(widget, "notify::is-active", G_CALLBACK(OnActiveChanged), data);
      g_signal_connect(widget, "window-state-event", G_CALLBACK(OnWindowState), data);
      g_signal_connect_after(widget, "set-focus", G_CALLBACK(OnFocusWidgetChanged), data);
      g_signal_connect_after(widget, "realize", G_CALLBACK(OnRealized), data);
      g_signal_connect(window.client, "draw", G_CALLBACK(OnDraw), data);
      break;
    case WindowClass::Label:
      g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), data);
      break;
    case WindowClass::Button:
      g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), data);
      g_signal_connect_after(widget, "focus-in-event", G_CALLBACK(OnWidgetFocusChange), data);
      g_signal_connect_after(widget, "focus-out-event", G_CALLBACK(OnWidgetFocusChange), data);
      break;
    case WindowClass::Edit:
      g_signal_connect(widget, "changed", G_CALLBACK(OnEntryChanged), data);
      g_signal_connect_after(widget, "focus-in-event", G_CALLBACK(OnWidgetFocusChange), data);
      g_signal_connect_after(widget, "focus-out-event", G_CALLBACK(OnWidgetFocusChange), data);
      break;
    default:
      break;
  }
}

}  // namespace pelmora::gtk
