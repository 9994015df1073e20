#include "platform/gtk/address_completion.h"

#include <gtest/gtest.h>

namespace pelmora::gtk {
namespace {

struct AddressCase {
  const char* typed;
  const char* given;
};

TEST(AddressCompletion, CompletesHostsAndAbsolutePathsAndLeavesTheRest) {
  const AddressCase cases[] = {
      // A host, host:port, with or without a path: http.
      {"example.com", "http://example.com"},
      {"example.com/", "http://example.com/"},
      {"www.example.com/a/b.html?x=1#top", "http://www.example.com/a/b.html?x=1#top"},
      {"example.com?q=1", "http://example.com?q=1"},
      {"localhost", "http://localhost"},
      {"localhost:8000", "http://localhost:8000"},
      {"127.0.0.1:8000/page.html", "http://127.0.0.1:8000/page.html"},
      {"127.0.0.1", "http://127.0.0.1"},
      {"[::1]:8080/x", "http://[::1]:8080/x"},
      {"my-host.example.", "http://my-host.example."},
      {"\xe4\xbe\x8b\xe5\xad\x90.com", "http://\xe4\xbe\x8b\xe5\xad\x90.com"},
      // An absolute path: file.
      {"/tmp/page.html", "file:///tmp/page.html"},
      {"/", "file:///"},
      // With a scheme, or not an address of either form: unchanged.
      {"http://example.com", "http://example.com"},
      {"https://example.com:8443/x", "https://example.com:8443/x"},
      {"file:///tmp/page.html", "file:///tmp/page.html"},
      {"about:blank", "about:blank"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"http://", "http://"},
      {"", ""},
      {"//server/share", "//server/share"},
      {"two words", "two words"},
      {"example.com:", "example.com:"},
      {"example.com:80x", "example.com:80x"},
      {".example.com", ".example.com"},
      {"a..b", "a..b"},
      {"[]:80", "[]:80"},
      {"[zz]/x", "[zz]/x"},
      {"user@example.com", "user@example.com"},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(CompleteAddress(c.typed), c.given) << "typed: " << c.typed;
  }
}

}  // namespace
}  // namespace pelmora::gtk
