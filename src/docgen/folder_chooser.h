#pragma once
// How the Document command asks for the output folder. The window passes its folder
// dialog; the command line passes an answer given in advance.
#include <functional>
#include <optional>
#include <string>

namespace qm {

// The window that owns a dialog. The core only hands it on, from the front end that
// starts a command to the front end's own chooser; the window is one (its main window
// derives from it), the command line has none and passes null.
class DialogOwner {
 public:
  virtual ~DialogOwner() = default;
};
using WindowHandle = DialogOwner*;

// The `initial` and `root` arguments of the chooser: missing, a folder path, or a
// special-folder number (given as a number or as text that reads as one).
struct FolderLocation {
  enum class Kind { Missing, Path, SpecialFolder };
  Kind kind = Kind::Missing;
  std::u16string path;
  int specialFolder = 0;

  static FolderLocation missing() { return {}; }
  static FolderLocation folder(std::u16string p) { return {Kind::Path, std::move(p), 0}; }
  static FolderLocation special(int csidl) { return {Kind::SpecialFolder, {}, csidl}; }
  // Text that reads as a number is a special-folder number, other non-empty text a path.
  static FolderLocation fromText(const std::u16string& text);
};

// Returns the chosen folder's path, or empty text when the user cancelled or the chosen
// item has no file-system path.
using FolderChooser = std::function<std::u16string(WindowHandle owner, const std::u16string& title,
                                                   const FolderLocation& initial,
                                                   const FolderLocation& root)>;

}  // namespace qm
