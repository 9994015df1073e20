// Downloads saved only where the user says (see downloads.h).
#include "platform/gtk/downloads.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace pelmora::gtk {
namespace {

// The download whose question is open, or null.
WebKitDownload* g_asking = nullptr;

// The staging folders of the transfers under way: the program may end before they finish.
std::set<std::string> g_unfinished;

constexpr const char* kTransferKey = "pelmora-transfer";

// What one download is doing, kept on the download object.
struct Transfer {
  bool refused = false;   // started while another question was open
  bool failed = false;    // failed or cancelled (WebKit then also reports finished)
  std::string target;     // the file the user chose
  bool replaceConfirmed = false;  // the target existed when the user chose it
  std::string staging;    // the download's own folder next to it, holding the partial file
};

Transfer& TransferOf(WebKitDownload* download) {
  auto* transfer = static_cast<Transfer*>(g_object_get_data(G_OBJECT(download), kTransferKey));
  if (transfer == nullptr) {
    transfer = new Transfer;
    g_object_set_data_full(G_OBJECT(download), kTransferKey, transfer,
                           [](gpointer data) { delete static_cast<Transfer*>(data); });
  }
  return *transfer;
}

std::string DownloadFolder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (folder != nullptr && g_file_test(folder, G_FILE_TEST_IS_DIR)) return folder;
  return g_get_home_dir();
}

// Removes the staging folder with what WebKit left in it. The folder was made empty for this
// download alone, so everything in it is the download's own partial data.
void RemoveStagingFolder(const std::string& staging) {
  if (GDir* folder = g_dir_open(staging.c_str(), 0, nullptr)) {
    while (const gchar* name = g_dir_read_name(folder)) {
      g_remove((staging + "/" + name).c_str());
    }
    g_dir_close(folder);
  }
  g_rmdir(staging.c_str());
}

void RemoveStaging(Transfer& transfer) {
  if (transfer.staging.empty()) return;
  RemoveStagingFolder(transfer.staging);
  g_unfinished.erase(transfer.staging);
  transfer.staging.clear();
}

// Moves the finished file onto the name the user chose. A file of that name is replaced only
// if it was there when the user confirmed replacing it; one that appeared during the transfer
// is someone else's and stays.
bool MoveIntoPlace(const char* written, const Transfer& transfer) {
  if (transfer.replaceConfirmed) return g_rename(written, transfer.target.c_str()) == 0;
  return renameat2(AT_FDCWD, written, AT_FDCWD, transfer.target.c_str(), RENAME_NOREPLACE) == 0;
}

// The user chose `target`: WebKit writes into a new folder beside it (same file system, so the
// finished file moves into place by renaming), never onto the target itself.
void StartTransfer(WebKitDownload* download, const std::string& target) {
  Transfer& transfer = TransferOf(download);
  gchar* folder = g_path_get_dirname(target.c_str());
  gchar* name = g_path_get_basename(target.c_str());
  std::string staging = std::string(folder) + "/.pelmora-download-XXXXXX";
  g_free(folder);
  if (g_mkdtemp(staging.data()) == nullptr) {
    std::fprintf(stderr, "pelmora: the download could not be saved in the folder of %s (%s); "
                         "it was cancelled\n", target.c_str(), std::strerror(errno));
    g_free(name);
    webkit_download_cancel(download);
    return;
  }
  transfer.target = target;
  transfer.replaceConfirmed = g_file_test(target.c_str(), G_FILE_TEST_EXISTS);
  transfer.staging = staging;
  g_unfinished.insert(staging);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, (staging + "/" + name).c_str());
  g_free(name);
}

void OnAnswer(GtkNativeDialog* chooser, gint response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  g_asking = nullptr;
  Transfer& transfer = TransferOf(download);
  gchar* target = response == GTK_RESPONSE_ACCEPT
                      ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))
                      : nullptr;
  if (target == nullptr) {
    webkit_download_cancel(download);
  } else if (!transfer.failed) {
    StartTransfer(download, target);
  }
  g_free(target);
  g_object_unref(chooser);
  g_object_unref(download);
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
  Transfer& transfer = TransferOf(download);
  if (transfer.refused || g_asking != nullptr) {
    transfer.refused = true;
    webkit_download_cancel(download);
    return TRUE;
  }
  g_asking = WEBKIT_DOWNLOAD(g_object_ref(download));

  GtkWindow* parent = nullptr;
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
  }
  gchar* name = g_path_get_basename(
      suggestedName != nullptr && *suggestedName != '\0' ? suggestedName : "download");
  std::string title = std::string("保存下载的文件: ") + name;
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_current_folder(files, DownloadFolder().c_str());
  gtk_file_chooser_set_current_name(files, name);
  g_free(name);
  g_signal_connect(chooser, "response", G_CALLBACK(OnAnswer), download);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  // WebKit waits for webkit_download_set_destination() or a cancel.
  return TRUE;
}

void OnFailed(WebKitDownload* download, GError*, gpointer) { TransferOf(download).failed = true; }

// WebKit reports a transfer whose connection broke off before the announced length as
// finished; such a file is not the server's and must not replace anything.
bool ArrivedWhole(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  guint64 announced = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  guint64 received = webkit_download_get_received_data_length(download);
  if (announced == 0 || received == announced) return true;
  std::fprintf(stderr, "pelmora: the download broke off after %llu of %llu bytes; nothing was "
                       "saved\n", static_cast<unsigned long long>(received),
               static_cast<unsigned long long>(announced));
  return false;
}

void OnFinished(WebKitDownload* download, gpointer) {
  Transfer& transfer = TransferOf(download);
  if (!transfer.failed && !transfer.staging.empty() && ArrivedWhole(download)) {
    const gchar* written = webkit_download_get_destination(download);
    // The user chose the target and confirmed replacing a file of that name in the dialog.
    if (written == nullptr || !MoveIntoPlace(written, transfer)) {
      std::fprintf(stderr, "pelmora: the download could not be moved to %s (%s)\n",
                   transfer.target.c_str(), std::strerror(errno));
    }
  }
  RemoveStaging(transfer);
}

}  // namespace

void RemoveUnfinishedDownloads() {
  for (const std::string& staging : g_unfinished) RemoveStagingFolder(staging);
  g_unfinished.clear();
}

void AskWhereToSaveDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
  if (g_asking != nullptr) {
    TransferOf(download).refused = true;
    webkit_download_cancel(download);
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
}

}  // namespace pelmora::gtk
