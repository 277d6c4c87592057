/*
 * Gives each row status its icon key and returns the project record to its starting values.
 */
#include "project/project_state.h"

#include "project/main_view.h"

namespace qm {


const char* iconKey(FileStatus status) noexcept {
  switch (status) {
    case FileStatus::Listed: return "unread";
    case FileStatus::Writing: return "writing";
    case FileStatus::Ok: return "ok";
    case FileStatus::Error: return "error";
  }
  // Reached only by a number cast to FileStatus that matches no enumerator.
  return "unread";
}

void resetProject(MainView& view, ProjectState& state) {
  view.clearFiles();
  state.projectName.clear();
  state.majorVersion.clear();
  state.projectType.clear();
  // Keeps the leading dot that readProject also stores.
  state.minorVersion = u".0";
}

}  // namespace qm
