#pragma once
// The output folder chooser: a modal folder dialog owned by the main window.
#include <QString>

class QWidget;

#include <string>

#include "docgen/folder_chooser.h"

namespace qm {

// Shows the folder dialog, owned by `owner` (or by none when null) and titled `title`, with
// `initial` preselected; `root` is where the dialog starts when `initial` is missing (a
// missing root is the desktop). A `suggestedName` is put in the dialog's name box, so that
// Enter takes that folder of the start folder ("Demo docs" beside the project, say). A
// folder named there that does not exist is made, with its parents, once the user agrees;
// the dialog stays open when the user declines or the folder cannot be made. Returns the
// chosen folder's path in native form, or empty text when the user cancels or picks an
// item that has no path in the file system.
std::u16string browseForFolder(QWidget* owner, const std::u16string& title,
                               const FolderLocation& initial = FolderLocation::missing(),
                               const FolderLocation& root = FolderLocation::missing(),
                               const std::u16string& suggestedName = {});

// The existing folder the dialog opens in for a location:
// - a missing location: the desktop;
// - a special-folder number: the matching standard location where the system has one
//   (desktop, documents, music, pictures, videos, profile, ...), else the home folder;
// - a path: that folder. Without drive letters, a path that starts with one ("c:\",
//   "D:\Work") is read from the file-system root; a name that does not exist in its exact
//   letter case is found without regard to case, and a folder that does not exist gives
//   its nearest existing parent.
// Whatever does not exist on disk falls back to the home folder.
QString folderForLocation(const FolderLocation& location);

}  // namespace qm
