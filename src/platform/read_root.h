#pragma once
// The folder that a run reads in. Documenting a project publishes what it reads, so a
// project (or group) may only name files inside the folder being documented: a member
// listed as "..\..\etc\passwd", an absolute path elsewhere, or a symbolic link (to a file
// or on the way to it) whose target lies outside is refused before it is opened. The
// folder is the one given by the user, else the top of the version-control checkout that
// holds the project file, else there is none and only the checks that hold everywhere
// apply (device paths; the system's pseudo-files, devices, pipes and sockets are refused
// when opened, see native_file.h).
#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

// The reason given for a file outside the root.
inline constexpr std::u16string_view kOutsideRoot =
    u"outside the folder being documented: give --root to include it";

class ReadRoot {
 public:
  // No root: every ordinary file may be read.
  ReadRoot() = default;

  // The root of a run over the project or group file `input` (an absolute path): the
  // folder `given` when it is not empty, else the nearest folder at or above the input's
  // own that holds ".git", ".hg" or ".svn", else none. Raises qm::Error when `given`
  // names no folder.
  static ReadRoot forInput(std::u16string_view input, std::u16string_view given = {});

  // The root at an existing folder, its links resolved. Raises qm::Error when it is not
  // a folder.
  static ReadRoot at(std::u16string_view folder);

  bool limited() const noexcept { return !real_.empty(); }

  // Why the file at `path` may not be read, empty when it may: a path that holds a NUL,
  // a device path ("\\.\", "\\?\"), or one whose real path (links resolved, names found
  // as for reading) lies outside the root. A file that is not there is not refused here:
  // reading it tells that it is missing, unless its folder lies outside.
  std::u16string refusal(std::u16string_view path) const;

 private:
  // The real path in the system's form, ending in a separator, for prefix tests.
  std::filesystem::path::string_type real_;
};

}  // namespace qm
