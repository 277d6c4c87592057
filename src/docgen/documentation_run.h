#pragma once
#include "docgen/folder_chooser.h"

namespace qm {

class MainView;

// The Document command: with at least one file row, asks for the output folder with
// `chooseFolder` (owned by `owner`), records it and, for a Visual Basic project, loads the
// word lists and runs the documentation. An error outside the page writers is shown with
// showMessage; the command then closes the index and sets the progress back to its
// minimum. Returns true when a run took place and ended normally.
bool documentCommand(MainView& view, const FolderChooser& chooseFolder, WindowHandle owner);

// The documentation run over the rows of `view` into projectState().outputFolder.
// Raises the errors that the page writers do not handle (the index cannot be written).
void runDocumentation(MainView& view);

}  // namespace qm
