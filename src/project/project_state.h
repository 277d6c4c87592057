#pragma once
// The open project and the run: the record that a front end keeps in its session.
#include <string>

namespace qm {

class MainView;

struct ProjectState {
  std::u16string projectName;
  std::u16string majorVersion;
  std::u16string minorVersion;  // "." followed by the minor version
  std::u16string projectType;   // lowercased extension of the chosen project file
  std::u16string outputFolder;  // the chosen folder followed by "\"
  std::u16string projectFile;   // the project file read last, as it was named
};

// Status of a file row; the value is the 1-based index of the row's icon.
enum class FileStatus : int { Listed = 1, Writing = 2, Ok = 3, Error = 4 };

// Icon key of a status: "unread", "writing", "ok", "error".
const char* iconKey(FileStatus status) noexcept;

// Empties the file list and resets the record; leaves projectFile, outputFolder, the caption, the
// status text and the progress indicator as they are.
void resetProject(MainView& view, ProjectState& state);

}  // namespace qm
