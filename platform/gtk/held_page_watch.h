// The watch for a page that holds its web process.
//
// A page's script runs in its web process, and a page can keep that process from ever taking
// the next navigation: by waiting in its dialogs (an alert loop, answered by the user or at
// once when silent; a pop-up of the page looping in alerts, since a pop-up shares the
// process), by a script that never returns, or by a response without end that the process
// is busy taking in. The program's reloads would stop for good. So every navigation asked
// for is watched: if its load has not started within a short grace while a page shown in the
// view (or its dialogs) could be holding the process, the process is ended and the latest
// address asked for is loaded, which WebKit serves from a fresh process. A page that only
// showed an alert and went on is not touched: its navigation starts well within the grace.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace pelmora::gtk {

class HeldPageWatch {
 public:
  explicit HeldPageWatch(WebKitWebView* view);
  ~HeldPageWatch();
  HeldPageWatch(const HeldPageWatch&) = delete;
  HeldPageWatch& operator=(const HeldPageWatch&) = delete;

  // Loads the address now or, while an earlier load is still awaited, leaves it to the watch,
  // which loads the latest address asked for as soon as the process answers (or is ended).
  void Load(const std::string& uri);
  // The page's process answered: a policy decision arrived, a load started or failed.
  void ProcessAnswered();
  // A page was committed in the view: from now on it may hold its process. The dialog the old
  // page left open goes, answered as closing it answers it (cancel), rather than staying over
  // the new page.
  void PageCommitted();
  // The page raised a dialog: `shown` is the dialog the user sees, null when it was answered
  // at once (silent).
  void DialogRaised(WebKitScriptDialog* shown);
  // The view is gone: nothing more is loaded.
  void ViewGone() { view_ = nullptr; }

  // While one lives, the user answers a dialog of a page's own asking that waits in the web
  // process (a print dialog the user asked for): navigations wait for it, as they wait for a
  // modal dialog of the browser on Windows, and no watch ends the process under it. The
  // latest navigation asked for meanwhile runs when it ends.
  class UserAnswering {
   public:
    UserAnswering();
    ~UserAnswering();
    UserAnswering(const UserAnswering&) = delete;
    UserAnswering& operator=(const UserAnswering&) = delete;
  };

 private:
  static constexpr guint kHeldPageGraceMs = 1000;

  void StartLoad();
  void ArmGrace();
  void DisarmGrace();
  static gboolean OnGraceOver(gpointer data);
  void LoadDeferredSoon();
  void MayNowHoldProcess();
  void EndHeldPage();
  void CloseShownDialog();
  void ForgetShownDialog();

  WebKitWebView* view_;
  std::string requestedUri_;  // the latest address asked for
  std::string awaitedUri_;    // the address of the load awaited
  bool loadAwaited_ = false;       // a load was asked of WebKit and its process has not answered
  bool navigationDeferred_ = false;  // requestedUri_ waits to be loaded
  bool mayHoldProcess_ = false;    // a page (or a dialog of one) lives in the view's process
  bool loadLeftToProcess_ = false;  // the grace ran out with nothing shown; still not answered
  bool heldPageNoted_ = false;
  WebKitScriptDialog* shownDialog_ = nullptr;  // the page's open dialog, when not silent
  guint graceTimer_ = 0;
  guint deferredLoad_ = 0;
};

}  // namespace pelmora::gtk
