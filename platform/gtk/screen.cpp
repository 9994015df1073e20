// Screen metrics (and EnableControlContainment, until it joins browser.cpp).
#include <gtk/gtk.h>

#include "platform/gtk/native_window.h"

namespace pelmora::platform {
namespace {

GdkMonitor* PrimaryMonitor() {
  if (!gtk::GtkStarted()) return nullptr;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  return monitor;
}

}  // namespace

Size ScreenSize() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (monitor == nullptr) return {};
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return {area.width, area.height};
}

Rect WorkAreaNear(WindowHandle window) {
  GdkMonitor* monitor = PrimaryMonitor();
  if (monitor == nullptr) return {};
  gtk::NativeWindow* top = gtk::TopLevelOf(gtk::Find(window));
  if (top != nullptr && top->widget != nullptr && gtk_widget_get_realized(top->widget)) {
    monitor = gdk_display_get_monitor_at_window(gdk_display_get_default(),
                                                gtk_widget_get_window(top->widget));
  }
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

// The system's 3-D edge is two pixels high; GTK themes draw their own frames.
std::int32_t EdgeHeight() { return 2; }

// Nothing to enable: a web view is an ordinary widget.
void EnableControlContainment() {}

}  // namespace pelmora::platform
