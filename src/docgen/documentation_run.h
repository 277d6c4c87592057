#pragma once
#include "docgen/folder_chooser.h"
#include "docgen/session.h"

namespace qm {

class MainView;

// The Document command: with at least one file row, asks for the output folder with
// `chooseFolder` (owned by `owner`), records it in the session's project and, for a
// Visual Basic project, loads the session's word lists and runs the documentation. An
// error outside the page writers is shown with showMessage; the command then closes the
// index and sets the progress back to its minimum. Returns true when a run took place and
// ended normally.
bool documentCommand(MainView& view, Session& session, const FolderChooser& chooseFolder,
                     WindowHandle owner);

// The documentation run over the rows of `view` into the session's output folder, with
// its word lists (loaded) and colour slots. Raises the errors that the page writers do
// not handle (the index cannot be written).
void runDocumentation(MainView& view, Session& session);

}  // namespace qm
