#pragma once
// The Windows window's dialogs and the shell it hands files to, behind one interface so
// that a test answers them in advance.
#include <windows.h>

#include <string>

#include "window/window_logic.h"

namespace qm::win32 {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The Open dialog: a project or group file; empty when cancelled.
  virtual std::u16string openProjectFile(HWND owner) = 0;
  // A folder to open; empty when cancelled.
  virtual std::u16string openFolder(HWND owner) = 0;
  // The output folder, made when the user typed a new name and agreed; empty when cancelled.
  virtual std::u16string outputFolder(HWND owner, const window::FolderRequest& request) = 0;
  virtual void tell(HWND owner, window::MessageKind kind, const std::u16string& text) = 0;
  virtual bool ask(HWND owner, const window::Question& question) = 0;
  // The file's program (the browser for a page) or the folder in Explorer.
  virtual bool openInShell(HWND owner, const std::u16string& path) = 0;
};

// The system's dialogs: IFileOpenDialog, message boxes, ShellExecute.
class SystemDialogs final : public Dialogs {
 public:
  std::u16string openProjectFile(HWND owner) override;
  std::u16string openFolder(HWND owner) override;
  std::u16string outputFolder(HWND owner, const window::FolderRequest& request) override;
  void tell(HWND owner, window::MessageKind kind, const std::u16string& text) override;
  bool ask(HWND owner, const window::Question& question) override;
  bool openInShell(HWND owner, const std::u16string& path) override;
};

}  // namespace qm::win32
