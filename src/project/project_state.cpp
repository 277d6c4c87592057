#include "project/project_state.h"

#include "project/main_view.h"

namespace qm {

ProjectState& projectState() {
  static ProjectState state;
  return state;
}

const char* iconKey(FileStatus status) noexcept {
  switch (status) {
    case FileStatus::Listed: return "unread";
    case FileStatus::Writing: return "writing";
    case FileStatus::Ok: return "ok";
    case FileStatus::Error: return "error";
  }
  return "unread";
}

void resetProject(MainView& view) {
  view.clearFiles();
  ProjectState& state = projectState();
  state.projectName.clear();
  state.majorVersion.clear();
  state.projectType.clear();
  state.minorVersion = u".0";
}

}  // namespace qm
