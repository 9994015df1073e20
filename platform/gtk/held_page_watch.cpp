// The watch for a page that holds its web process (see held_page_watch.h).
#include "platform/gtk/held_page_watch.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pelmora::gtk {
namespace {

// Every view's web process may be the one a user's print dialog waits on (pop-ups share
// their opener's): the user's answer holds every watch.
int usersAnswering = 0;
std::vector<HeldPageWatch*>& LiveWatches() {
  static std::vector<HeldPageWatch*> watches;
  return watches;
}

}  // namespace

HeldPageWatch::UserAnswering::UserAnswering() { ++usersAnswering; }

HeldPageWatch::UserAnswering::~UserAnswering() {
  if (--usersAnswering > 0) return;
  for (HeldPageWatch* watch : LiveWatches()) {
    if (watch->navigationDeferred_) watch->LoadDeferredSoon();
  }
}

HeldPageWatch::HeldPageWatch(WebKitWebView* view) : view_(view) {
  LiveWatches().push_back(this);
}

HeldPageWatch::~HeldPageWatch() {
  std::erase(LiveWatches(), this);
  DisarmGrace();
  if (deferredLoad_ != 0) g_source_remove(deferredLoad_);
  ForgetShownDialog();
}

void HeldPageWatch::Load(const std::string& uri) {
  if (view_ == nullptr) return;
  requestedUri_ = uri;
  if (loadAwaited_ || usersAnswering > 0) {
    // The process has not taken the last load yet (and may be held): more loads would only
    // queue up in WebKit, which keeps every one of them (measured: about a third of a MiB per
    // second of 10 ms reloads). The latest address asked for is loaded once it answers,
    // unless the load awaited is that address already.
    navigationDeferred_ = usersAnswering > 0 || uri != awaitedUri_;
    return;
  }
  StartLoad();
}

void HeldPageWatch::StartLoad() {
  navigationDeferred_ = false;
  loadLeftToProcess_ = false;
  loadAwaited_ = true;
  awaitedUri_ = requestedUri_;
  ArmGrace();
  webkit_web_view_load_uri(view_, awaitedUri_.c_str());
}

void HeldPageWatch::ProcessAnswered() {
  loadAwaited_ = false;
  loadLeftToProcess_ = false;
  DisarmGrace();
  if (navigationDeferred_ && usersAnswering == 0) LoadDeferredSoon();
}

void HeldPageWatch::PageCommitted() {
  CloseShownDialog();
  MayNowHoldProcess();
}

void HeldPageWatch::DialogRaised(WebKitScriptDialog* shown) {
  MayNowHoldProcess();
  if (shown == nullptr) return;
  // Kept so that a held page's dialog can be closed before its process is ended. The
  // reference does not hold the page up: WebKit's own dialog answers it when the user does
  // (checked: the page's script goes on after OK).
  ForgetShownDialog();
  shownDialog_ = webkit_script_dialog_ref(shown);
}

void HeldPageWatch::ArmGrace() {
  DisarmGrace();
  graceTimer_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kHeldPageGraceMs, OnGraceOver, this, nullptr);
}

void HeldPageWatch::DisarmGrace() {
  if (graceTimer_ != 0) g_source_remove(graceTimer_);
  graceTimer_ = 0;
}

gboolean HeldPageWatch::OnGraceOver(gpointer data) {
  auto* self = static_cast<HeldPageWatch*>(data);
  self->graceTimer_ = 0;
  if (self->view_ == nullptr || !self->loadAwaited_) return G_SOURCE_REMOVE;
  if (usersAnswering > 0) {
    // The process waits for the user's answer; the load asked for runs when it comes.
    self->navigationDeferred_ = true;
    self->loadAwaited_ = false;
  } else if (self->mayHoldProcess_) {
    self->EndHeldPage();
  } else {
    // Nothing could hold a process that never showed a page (one starting slowly on a busy
    // machine): the load is left to it, and later ones are no longer kept back. But the page
    // it was loading before may still come in, ahead of the load asked for, and wait in a
    // dialog: that is watched for until the process answers.
    self->loadAwaited_ = false;
    self->loadLeftToProcess_ = true;
    if (self->navigationDeferred_) self->StartLoad();
  }
  return G_SOURCE_REMOVE;
}

void HeldPageWatch::MayNowHoldProcess() {
  mayHoldProcess_ = true;
  if (!loadLeftToProcess_) return;
  // The load left to a slow process is not taken yet and a page has come up before it (its
  // commit and its dialog reached us after the grace): it gets a grace of its own again.
  loadLeftToProcess_ = false;
  loadAwaited_ = true;
  ArmGrace();
}

void HeldPageWatch::LoadDeferredSoon() {
  // Not from inside the WebKit signal that reported the answer: from the main loop.
  if (deferredLoad_ != 0) return;
  deferredLoad_ = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* self = static_cast<HeldPageWatch*>(data);
        self->deferredLoad_ = 0;
        if (self->view_ != nullptr && self->navigationDeferred_ && !self->loadAwaited_ &&
            usersAnswering == 0) {
          self->StartLoad();
        }
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void HeldPageWatch::EndHeldPage() {
  if (!heldPageNoted_) {
    heldPageNoted_ = true;
    std::fprintf(stderr,
                 "pelmora: the page held its web process (dialogs, a script or a response "
                 "without end) and did not take the next navigation within %u ms; the process "
                 "was ended to load the page asked for (noted once)\n",
                 kHeldPageGraceMs);
  }
  // The fresh process shows no page until the load below commits one.
  mayHoldProcess_ = false;
  // Ending the process under an open dialog leaves WebKit's side of the dialog behind
  // (measured: about 0.2 MiB each time), and its drawing over the next page; closed first,
  // only WebKit's own cost of an ended process stays (about 45 KB).
  CloseShownDialog();
  webkit_web_view_terminate_web_process(view_);
  StartLoad();
}

void HeldPageWatch::CloseShownDialog() {
  if (shownDialog_ == nullptr) return;
  // Answers the page as closing the dialog answers it (cancel); nothing when the user already
  // answered.
  webkit_script_dialog_close(shownDialog_);
  ForgetShownDialog();
  // WebKit draws the dialog as a child widget of the view and leaves that drawing in place
  // when the dialog is answered through the API: it would stay over the next page. It goes
  // here, as it goes when the user closes it.
  if (view_ != nullptr) {
    gtk_container_forall(
        GTK_CONTAINER(view_),
        [](GtkWidget* child, gpointer) {
          if (std::strcmp(G_OBJECT_TYPE_NAME(child), "WebKitScriptDialogImpl") == 0) {
            gtk_widget_destroy(child);
          }
        },
        nullptr);
  }
}

void HeldPageWatch::ForgetShownDialog() {
  if (shownDialog_ != nullptr) webkit_script_dialog_unref(shownDialog_);
  shownDialog_ = nullptr;
}

}  // namespace pelmora::gtk
