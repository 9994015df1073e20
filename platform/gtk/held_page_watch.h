// The watch for a page held by its own dialogs.
//
// A page's script waits in its web process while one of its dialogs is open, and a page that
// raises dialogs in a loop (answered by the user, or at once when silent) never lets that
// process take the next navigation: the program's reloads would stop for good. So a
// navigation asked for after the page raised a dialog is watched; if its load has not started
// a second later, the page's web process is ended and the load asked for again, which WebKit
// serves from a fresh process. A page that only showed an alert and went on is not touched:
// its navigation starts well within the second.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace pelmora::gtk {

class HeldPageWatch {
 public:
  explicit HeldPageWatch(WebKitWebView* view) : view_(view) {}
  ~HeldPageWatch();
  HeldPageWatch(const HeldPageWatch&) = delete;
  HeldPageWatch& operator=(const HeldPageWatch&) = delete;

  // Loads the address now or, while the load of a possibly held page is awaited, leaves it to
  // the watch, which loads the latest address asked for.
  void Load(const std::string& uri);
  // The page's process answered a navigation (a policy decision arrived).
  void NavigationTaken() { loadAwaited_ = false; }
  // A load started in the view.
  void LoadStarted();
  // The page raised a dialog: `shown` is the dialog the user sees, null when it was answered
  // at once (silent).
  void DialogRaised(WebKitScriptDialog* shown);
  // A new page was committed: the dialog the old page left open goes, answered as closing it
  // answers it (cancel), rather than staying over the new page.
  void PageLeft();
  // The view is gone: nothing more is loaded.
  void ViewGone() { view_ = nullptr; }

 private:
  static constexpr guint kHeldPageGraceMs = 1000;

  void Watch();
  static gboolean OnGraceOver(gpointer data);
  void EndHeldPage();
  void CloseShownDialog();
  void ForgetShownDialog();

  WebKitWebView* view_;
  std::string requestedUri_;
  bool loadAwaited_ = false;
  bool dialogSinceLoadStarted_ = false;
  bool heldPageNoted_ = false;
  bool navigationDeferred_ = false;
  WebKitScriptDialog* shownDialog_ = nullptr;  // the page's open dialog, when not silent
  guint timer_ = 0;
};

}  // namespace pelmora::gtk
