// The program's one web context: every page view of the program, pop-ups included, lives in
// it, so they share one browsing session and one set of web-engine policies.
#pragma once

#include <webkit2/webkit2.h>

namespace pelmora::gtk {

// The context is made on first use and lives until the process ends. Its policies (where
// website data goes, caching, what happens to downloads) are decided here and nowhere else.
WebKitWebContext* ProgramWebContext();

}  // namespace pelmora::gtk
