// The watch for a page held by its own dialogs (see held_page_watch.h).
#include "platform/gtk/held_page_watch.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace pelmora::gtk {

HeldPageWatch::~HeldPageWatch() {
  if (timer_ != 0) g_source_remove(timer_);
  ForgetShownDialog();
}

void HeldPageWatch::Load(const std::string& uri) {
  if (view_ == nullptr) return;
  requestedUri_ = uri;
  if (loadAwaited_ && timer_ != 0) {
    // The page may be held: more loads would only queue up in WebKit, which keeps every one
    // of them (measured: about a third of a MiB per second of 10 ms reloads). The watch
    // loads the latest address asked for.
    navigationDeferred_ = true;
    return;
  }
  loadAwaited_ = true;
  if (dialogSinceLoadStarted_) Watch();
  webkit_web_view_load_uri(view_, requestedUri_.c_str());
}

void HeldPageWatch::LoadStarted() {
  loadAwaited_ = false;
  dialogSinceLoadStarted_ = false;
}

void HeldPageWatch::PageLeft() { CloseShownDialog(); }

void HeldPageWatch::DialogRaised(WebKitScriptDialog* shown) {
  dialogSinceLoadStarted_ = true;
  if (shown == nullptr) return;
  // Kept so that a held page's dialog can be closed before its process is ended. The
  // reference does not hold the page up: WebKit's own dialog answers it when the user does
  // (checked: the page's script goes on after OK).
  ForgetShownDialog();
  shownDialog_ = webkit_script_dialog_ref(shown);
}

void HeldPageWatch::Watch() {
  if (timer_ != 0) return;
  timer_ = g_timeout_add_full(G_PRIORITY_DEFAULT, kHeldPageGraceMs, OnGraceOver, this, nullptr);
}

gboolean HeldPageWatch::OnGraceOver(gpointer data) {
  auto* self = static_cast<HeldPageWatch*>(data);
  self->timer_ = 0;
  bool deferred = std::exchange(self->navigationDeferred_, false);
  if (self->view_ == nullptr) return G_SOURCE_REMOVE;
  if (self->loadAwaited_ && self->dialogSinceLoadStarted_) {
    self->EndHeldPage();
  } else if (deferred) {
    // The page was not held after all: the latest navigation goes ahead now.
    self->loadAwaited_ = true;
    webkit_web_view_load_uri(self->view_, self->requestedUri_.c_str());
  }
  return G_SOURCE_REMOVE;
}

void HeldPageWatch::EndHeldPage() {
  if (!heldPageNoted_) {
    heldPageNoted_ = true;
    std::fprintf(stderr,
                 "pelmora: the page kept its script in dialogs and did not take the next "
                 "navigation; its web process was ended to load the page asked for (noted "
                 "once)\n");
  }
  dialogSinceLoadStarted_ = false;
  // Ending the process under an open dialog leaves WebKit's side of the dialog behind
  // (measured: about 0.2 MiB each time), and its drawing over the next page; closed first,
  // only WebKit's own cost of an ended process stays (about 45 KB).
  CloseShownDialog();
  webkit_web_view_terminate_web_process(view_);
  webkit_web_view_load_uri(view_, requestedUri_.c_str());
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
