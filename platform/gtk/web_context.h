// The program's one web context: every page view of the program, pop-ups included, lives in
// it, so they share one browsing session and one set of web-engine policies.
#pragma once

#include <webkit2/webkit2.h>

namespace pelmora::gtk {

// The context is made on first use and lives until the process ends. Its policies (where
// website data goes, caching, memory limits, what happens to downloads) are decided here and
// nowhere else.
WebKitWebContext* ProgramWebContext();

// A page view of the program in its context (pop-ups are made from their opener instead).
// The context keeps a weak note of the latest one, for PrewarmWebProcessWhenIdle.
GtkWidget* NewPageView();

// WebKit starts a page view's web process only for its first load, so the user's first click
// would wait for the process to start. Once the shown window has been painted and the program
// is idle, this starts the latest page view's web process: the view loads nothing, raises no
// signal and shows nothing, so the run time sees no event. Called when a top-level window is
// shown; only the first call does anything.
void PrewarmWebProcessWhenIdle(GtkWidget* shownWindow);

}  // namespace pelmora::gtk
