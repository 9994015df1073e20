// A page saying why an address was not loaded (see blocked_address_page.h).
#include "platform/gtk/blocked_address_page.h"

#include <cstring>

namespace pelmora::gtk {

namespace {
constexpr const char* kBlank = "about:blank";
}

bool IsStandInForBlockedLoad(const std::string& provisional, const char* committed) {
  return committed != nullptr && std::strcmp(committed, kBlank) == 0 && !provisional.empty() &&
         provisional != kBlank;
}

void ShowBlockedAddressPage(WebKitWebView* view, const std::string& address) {
  gchar* shown = g_markup_escape_text(address.c_str(), -1);
  gchar* html = g_strdup_printf(
      "<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title></head>"
      "<body style='font-family:sans-serif;margin:2em'><h2>This address was not loaded</h2>"
      "<p>%s</p><p>Not allowed to use restricted network port: the web engine does not "
      "connect to this port, which belongs to another protocol.</p></body></html>",
      shown, shown);
  webkit_web_view_load_alternate_html(view, html, address.c_str(), nullptr);
  g_free(html);
  g_free(shown);
}

}  // namespace pelmora::gtk
