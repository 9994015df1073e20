// What the address typed by the user becomes before WebKit sees it.
#pragma once

#include <string>
#include <string_view>

namespace pelmora::gtk {

// The Windows program's browser completes an address without a scheme, and users type them
// so: a host or host:port, with or without a path, gets "http://"; an absolute path gets
// "file://". Anything else (an address with a scheme, an empty text, words) goes to WebKit
// unchanged, which answers it as it does. UTF-8 in and out; no display needed.
std::string CompleteAddress(std::string_view typed);

}  // namespace pelmora::gtk
