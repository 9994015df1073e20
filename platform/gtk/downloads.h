// Responses the view cannot show (an attachment, a file type it has no viewer for) are
// downloads: nothing is written, replaced or deleted without the user's say.
//
// The user is asked where to save with the desktop's own save dialog, offering the suggested
// name in the user's download folder (the home folder when none is set); an existing file is
// replaced only after the dialog's own overwrite confirmation. One question at a time: a
// download that starts while the question is open is cancelled, so a page reloaded
// automatically piles up neither dialogs nor files. WebKit writes into a folder of the
// download's own next to the chosen file, and the finished file is renamed into place: a
// cancelled or failed transfer removes only that folder, never a file that was there before.
#pragma once

#include <webkit2/webkit2.h>

namespace pelmora::gtk {

// The web context's "download-started" handler.
void AskWhereToSaveDownload(WebKitWebContext* context, WebKitDownload* download, gpointer);

// Removes the partial files of transfers still under way; called as the process ends, so that
// a download cut short by the end of the program leaves nothing in the user's folders.
void RemoveUnfinishedDownloads();

}  // namespace pelmora::gtk
