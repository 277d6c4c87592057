#pragma once
// The native Windows window: menus, toolbar, the list of members, the Problems pane and
// the status bar, drawn from what the window logic holds; the commands go to the logic.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "win32/dialogs.h"
#include "win32/file_list.h"
#include "window/window_logic.h"

namespace qm::win32 {

class Win32Window final : public window::WindowView {
 public:
  // The settings key of the window's size and place.
  static constexpr char16_t kPlacementKey[] = u"window/win32Placement";

  Win32Window(Dialogs& dialogs, window::Settings& settings);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Makes the window in its kept place; `show` as ShowWindow takes it (SW_HIDE: hidden).
  bool create(int show);
  HWND handle() const { return window_; }
  window::WindowLogic& logic() { return logic_; }

  // Runs the window's messages until it is closed; returns the program's exit code.
  int run();
  // A message through the shortcuts first, then to its window.
  void dispatch(MSG& message);

  // The parts, for a test to read.
  HWND list() const { return list_.handle(); }
  HWND toolbar() const { return toolbar_; }
  HWND statusBar() const { return status_; }
  HWND progressBar() const { return progress_; }
  HWND problemsPane() const { return problems_; }
  HMENU menuBar() const { return menu_; }

  // WindowView.
  std::u16string askProjectFile() override;
  std::u16string askFolderToOpen() override;
  std::u16string askOutputFolder(const window::FolderRequest& request) override;
  void tell(window::MessageKind kind, const std::u16string& text) override;
  bool ask(const window::Question& question) override;
  bool openFile(const std::u16string& path) override;
  bool showFolder(const std::u16string& path) override;
  void copyText(const std::u16string& text) override;
  void refresh() override;
  void processEvents() override;
  void setBusy(bool busy) override;
  void quit() override;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT answer(UINT message, WPARAM w, LPARAM l);
  void createParts();
  void buildMenus();
  void buildAccelerators();
  void updateMenus();
  void updateToolbar();
  void updateStatus();
  void layout();
  void command(int id);
  void applyDpi(UINT dpi);
  void restorePlacement(int show);
  void savePlacement();

  Dialogs& dialogs_;
  window::Settings& settings_;
  window::WindowLogic logic_;
  FileList list_;

  HWND window_ = nullptr;
  HWND toolbar_ = nullptr;
  HWND status_ = nullptr;
  HWND progress_ = nullptr;
  HWND problems_ = nullptr;
  HMENU menu_ = nullptr;
  HMENU fileMenu_ = nullptr;
  HMENU documentMenu_ = nullptr;
  HMENU recentMenu_ = nullptr;
  HMENU codePageMenu_ = nullptr;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;
  HIMAGELIST toolbarIcons_ = nullptr;
  UINT dpi_ = 96;
  bool busy_ = false;
  bool closed_ = false;

  // What was drawn last, so that a frame redraws only what changed.
  std::vector<std::u16string> shownRecent_;
  std::u16string shownProblems_;
  std::u16string shownStatus_;
  std::u16string toolTip_;
};

}  // namespace qm::win32
