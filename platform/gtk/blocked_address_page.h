// Addresses WebKit refuses to load without saying so.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace pelmora::gtk {

// WebKit answers an address on a port it never connects to (port 1, 25 and the like: the
// browsers' list of ports of other protocols) with neither an error nor an error page: it
// commits an empty page (about:blank) in place of the load. True when the page committed is
// such a stand-in for `provisional`, the address the load was for.
bool IsStandInForBlockedLoad(const std::string& provisional, const char* committed);

// Shows a short page that says the address was not loaded and why, in place of the blank one;
// the view's address stays the one asked for.
void ShowBlockedAddressPage(WebKitWebView* view, const std::string& address);

}  // namespace pelmora::gtk
