#pragma once
#include <string>
#include <string_view>

#include "project/project_state.h"

namespace qm {

class MainView;

// Reads a Visual Basic project file: one row per form, user control and module, the
// project's name and version into the project record, the name appended to the caption,
// progress and status through the view. Handles its own failures: the list ends empty and
// the error's description is shown. Always returns normally: true when the project was
// read, false when its error was shown.
bool readProject(MainView& view, std::u16string_view path, ProjectState& state);

// The row text of a file value of a project whose folder prefix (drive and folder of the
// project file) is `prefix`; `line` is the whole line the value came from.
std::u16string projectRowText(std::u16string_view prefix, std::u16string_view line,
                              std::u16string_view value);

}  // namespace qm
