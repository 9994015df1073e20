// Completion of addresses typed without a scheme (see address_completion.h).
#include "platform/gtk/address_completion.h"

#include <cstddef>

namespace pelmora::gtk {
namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Letters, digits and hyphens of a host name; bytes from 0x80 on are the UTF-8 of an
// international name, which WebKit turns into its ASCII form itself.
bool IsHostNameByte(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsAsciiDigit(c) || c == '-' ||
         byte >= 0x80;
}

// The length of the host at the start of `text`: dot-separated labels (an IPv4 address is
// such a host too) or a bracketed IPv6 address; 0 when the text does not start with one.
std::size_t HostLength(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos || close == 1) return 0;
    for (char c : text.substr(1, close - 1)) {
      bool hex = IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return 0;
    }
    return close + 1;
  }
  std::size_t at = 0;
  while (true) {
    std::size_t label = at;
    while (at < text.size() && IsHostNameByte(text[at])) ++at;
    if (at == label) return 0;  // an empty label: "", ".x", "x..y"
    if (at < text.size() && text[at] == '.') {
      ++at;
      if (at == text.size() || !IsHostNameByte(text[at])) return at;  // "host." is a host
      continue;
    }
    return at;
  }
}

// host, host:port, each with an optional path, query or fragment after it.
bool IsHostWithOptionalPath(std::string_view text) {
  std::size_t at = HostLength(text);
  if (at == 0) return false;
  if (at < text.size() && text[at] == ':') {
    std::size_t port = ++at;
    while (at < text.size() && IsAsciiDigit(text[at])) ++at;
    if (at == port) return false;  // "mailto:x", "about:blank": a scheme, not a port
  }
  return at == text.size() || text[at] == '/' || text[at] == '?' || text[at] == '#';
}

}  // namespace

std::string CompleteAddress(std::string_view typed) {
  if (typed.size() >= 2 && typed[0] == '/' && typed[1] != '/') {
    return "file://" + std::string(typed);
  }
  if (typed == "/") return "file:///";
  if (IsHostWithOptionalPath(typed)) return "http://" + std::string(typed);
  return std::string(typed);
}

}  // namespace pelmora::gtk
