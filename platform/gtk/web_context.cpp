// The program's web context (see web_context.h).
#include "platform/gtk/web_context.h"

namespace pelmora::gtk {

WebKitWebContext* ProgramWebContext() {
  // Never released: WebKit's processes belong to it and end with the program.
  static WebKitWebContext* const context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, nullptr));
  return context;
}

}  // namespace pelmora::gtk
