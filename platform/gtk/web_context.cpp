// The program's web context (see web_context.h).
#include "platform/gtk/web_context.h"

#include "platform/gtk/downloads.h"

namespace pelmora::gtk {
namespace {

// Weak: cleared by GObject when the view goes.
GtkWidget* latestPageView = nullptr;
// Marks the one-shot paint handler of PrewarmWebProcessWhenIdle.
int prewarmHandlerTag = 0;

// Megabytes of memory a process may use before WebKit releases caches in it (from a third of
// the limit on) and collects harder (from a half). The limits only bound growth: a page that
// needs more still gets it, no process is ended for it (no kill threshold).
constexpr guint kWebProcessMemoryLimitMb = 256;
constexpr guint kNetworkProcessMemoryLimitMb = 128;

WebKitMemoryPressureSettings* MemoryLimit(guint megabytes) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, megabytes);
  return settings;
}

WebKitWebContext* MakeContext() {
  // Both limits are read when a process starts, so they are set before any can start.
  WebKitMemoryPressureSettings* network = MemoryLimit(kNetworkProcessMemoryLimitMb);
  webkit_website_data_manager_set_memory_pressure_settings(network);
  webkit_memory_pressure_settings_free(network);
  WebKitMemoryPressureSettings* web = MemoryLimit(kWebProcessMemoryLimitMb);
  // The program keeps no files: cookies, caches, local storage, IndexedDB, service workers
  // and HSTS live in memory and go with the process.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager",
                                                  data, "memory-pressure-settings", web, nullptr));
  g_object_unref(data);
  webkit_memory_pressure_settings_free(web);
  g_signal_connect(context, "download-started", G_CALLBACK(AskWhereToSaveDownload), nullptr);
  // One page, reloaded: no back-forward page cache and the smallest memory cache.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

gboolean StartWebProcess(gpointer) {
  if (latestPageView != nullptr) {
    // A related view shares its page's web process and makes WebKit start that process. It
    // is never shown or loaded, and goes at once; the process stays with the page.
    GtkWidget* related = webkit_web_view_new_with_related_view(WEBKIT_WEB_VIEW(latestPageView));
    g_object_ref_sink(related);
    gtk_widget_destroy(related);
    g_object_unref(related);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

WebKitWebContext* ProgramWebContext() {
  // Never released: WebKit's processes belong to it and end with the program.
  static WebKitWebContext* const context = MakeContext();
  return context;
}

GtkWidget* NewPageView() {
  GtkWidget* view = webkit_web_view_new_with_context(ProgramWebContext());
  if (latestPageView != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(latestPageView),
                                 reinterpret_cast<gpointer*>(&latestPageView));
  }
  latestPageView = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&latestPageView));
  return view;
}

void PrewarmWebProcessWhenIdle(GtkWidget* shownWindow) {
  static bool asked = false;
  if (asked) return;
  asked = true;
  // After the window's first paint, and then only when nothing else waits (input, redraws).
  auto painted = +[](GtkWidget* window, cairo_t*, gpointer tag) -> gboolean {
    g_signal_handlers_disconnect_matched(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, tag);
    g_idle_add_full(G_PRIORITY_LOW, StartWebProcess, nullptr, nullptr);
    return FALSE;
  };
  g_signal_connect_after(shownWindow, "draw", G_CALLBACK(painted), &prewarmHandlerTag);
}

}  // namespace pelmora::gtk
