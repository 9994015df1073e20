// The program's web context (see web_context.h).
#include "platform/gtk/web_context.h"

#include "platform/gtk/downloads.h"

namespace pelmora::gtk {
namespace {

WebKitWebContext* MakeProgramWebContext() {
  // The program keeps no files: cookies, caches, local storage, IndexedDB, service workers
  // and HSTS live in memory and go with the process.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  auto* context = WEBKIT_WEB_CONTEXT(
      g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data, nullptr));
  g_object_unref(data);
  g_signal_connect(context, "download-started", G_CALLBACK(AskWhereToSaveDownload), nullptr);
  return context;
}

}  // namespace

WebKitWebContext* ProgramWebContext() {
  // Never released: WebKit's processes belong to it and end with the program.
  static WebKitWebContext* const context = MakeProgramWebContext();
  return context;
}

}  // namespace pelmora::gtk
