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
// ended normally. `workers` as for runDocumentation.
bool documentCommand(MainView& view, Session& session, const FolderChooser& chooseFolder,
                     WindowHandle owner, int workers = 1);

// The documentation run over the rows of `view` into the session's output folder, with
// its word lists (loaded) and colour slots. Raises the errors that the page writers do
// not handle (the index cannot be written). With more than one worker the pages are
// written by that many threads at once; the pages, the index and what the view is told,
// in its order, are those of a run with one (the window's run), except that the view
// hears of a row only once its pages are written. No page is written over the project
// file or a source of the run.
void runDocumentation(MainView& view, Session& session, int workers = 1);

}  // namespace qm
