// The Windows window, made for real and driven through its messages as the user's clicks
// and keys would drive it: menu commands by their ids, keys through the shortcuts, a drop,
// a header click; the dialogs are answered in advance. What it shows is read back from its
// controls: the list view's rows, the status bar's panels, the caption, the menus.
//
// QUILLMARK_WINDOW_PAGES names a folder for the pages of examples/Demo/Demo.vbp that Do it
// now writes, for the Windows leg to compare with the Linux build's.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"
#include "support/temp_dir.h"
#include "win32/dialogs.h"
#include "win32/ini_settings.h"
#include "win32/resource.h"
#include "win32/wide.h"
#include "win32/win32_window.h"

namespace qm::win32 {
namespace {

namespace fs = std::filesystem;
using window::Command;

// Answers the window's dialogs from queues filled before the command runs, so that no modal dialog
// holds up the test, and keeps what it was asked for later checks. Each dialog takes the answer at
// the front of its queue. An empty queue gives an empty path or false, so an answer the test
// forgot shows as a cancelled dialog or a No and not as a hang.
class ScriptedDialogs final : public Dialogs {
 public:
  std::deque<std::u16string> outputAnswers;  // none left: cancelled
  std::deque<bool> answers;                  // none left: No
  std::vector<window::FolderRequest> outputRequests;
  std::vector<std::u16string> told, asked, opened;

  // The two open dialogs answer as cancelled: the tests open projects through the window's logic,
  // the recent menu or a drop instead.
  std::u16string openProjectFile(HWND) override { return {}; }
  std::u16string openFolder(HWND) override { return {}; }
  std::u16string outputFolder(HWND, const window::FolderRequest& request) override {
    // Recorded before the queue is looked at, so a request counts even when its dialog is then
    // cancelled.
    outputRequests.push_back(request);
    if (outputAnswers.empty()) return {};
    std::u16string answer = outputAnswers.front();
    outputAnswers.pop_front();
    return answer;
  }
  void tell(HWND, window::MessageKind, const std::u16string& text) override { told.push_back(text); }
  bool ask(HWND, const window::Question& question) override {
    asked.push_back(question.text);
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  // Reports success without starting anything. Pages and folders both end up in `opened`, in the
  // order they were asked for.
  bool openInShell(HWND, const std::u16string& path) override {
    opened.push_back(path);
    return true;
  }
};

// A window of the thread's own whose posted messages run a function: what the test does
// while a run is under way, since the run answers the window's messages between files.
class Probe {
 public:
  // Makes a message-only window, which is not shown and gets no broadcasts. Every fixture makes a
  // probe, so from the second one on RegisterClassW fails because the class exists, and the first
  // registration serves. That works because the window procedure captures nothing and finds its
  // probe through the window's user data.
  Probe() {
    WNDCLASSW type{};
    type.lpfnWndProc = [](HWND window, UINT message, WPARAM w, LPARAM l) -> LRESULT {
      if (message == WM_APP) {
        auto* self = reinterpret_cast<Probe*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The user data is set after CreateWindowW returns, so until then the pointer is null.
        if (self && self->action) self->action();
        return 0;
      }
      return DefWindowProcW(window, message, w, l);
    };
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"QuillmarkTestProbe";
    RegisterClassW(&type);
    window_ = CreateWindowW(L"QuillmarkTestProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Probe() { DestroyWindow(window_); }
  // Runs `then` once the next run answers its messages.
  void duringRun(std::function<void()> then) {
    action = std::move(then);
    // Posted and not sent: a sent message would run the action at once, before the run has begun.
    // A posted one waits in the thread's queue until the run takes messages, and as one message is
    // posted the action runs once for each call of duringRun.
    PostMessageW(window_, WM_APP, 0, 0);
  }
  std::function<void()> action;

 private:
  HWND window_ = nullptr;
};

std::u16string text(const fs::path& path) { return pathText(path); }

// The window under test, with its settings in a file of the test's own.
struct Fixture {
  // The initializers run in the order the members are declared: `dir` must exist before the
  // settings path is built in it, and `dialogs` and `settings` before the window that is given
  // them.
  Fixture() : settings(dir.file("settings/source-quillmark.ini")), window(dialogs, settings) {
    fs::copy(QUILLMARK_EXAMPLES "/Demo", dir.path() / "Demo", fs::copy_options::recursive);
    // EXPECT and not ASSERT, since a fatal assertion returns from the function and cannot be used
    // in a constructor. The window is shown without being activated.
    EXPECT_TRUE(window.create(SW_SHOWNOACTIVATE));
    window.logic().setFrameInterval(std::chrono::milliseconds(0));
  }
  ~Fixture() {
    // A test may have closed the window already, so the handle is checked first. The queue is
    // emptied in both cases, because all tests share one thread and a quit message left over would
    // reach the next test's window.
    if (IsWindow(window.handle())) DestroyWindow(window.handle());
    drainQuit();
  }
  // The quit message a closed window leaves behind.
  static bool drainQuit() {
    // Takes every message waiting for the thread, whichever window it is for, and drops it without
    // dispatching. The loop goes on past WM_QUIT, so the queue is empty afterwards, and the result
    // tells whether a quit message was among them.
    MSG message;
    bool quit = false;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) quit = quit || message.message == WM_QUIT;
    return quit;
  }

  // A folder for the output, as the folder dialog answers with one that exists.
  std::u16string outFolder(std::string_view name) const {
    fs::create_directories(dir.path() / name);
    return text(dir.path() / name);
  }
  std::u16string project() const { return text(dir.path() / "Demo" / "Demo.vbp"); }
  std::u16string group() const { return text(dir.path() / "Demo" / "Demo.vbg"); }
  HWND hwnd() const { return window.handle(); }

  // SendMessageW returns when the command's handler has returned. A run works inside that handler,
  // so after run(Command::Document) the pages are written and can be checked on the next line. The
  // high word of zero marks the command as coming from a menu.
  void run(Command command) { SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(commandId(command), 0), 0); }
  void runId(int id) { SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  int rowCount() const { return static_cast<int>(SendMessageW(window.list(), LVM_GETITEMCOUNT, 0, 0)); }
  // Reads the text the control itself holds, not the logic's row. Column 0 is the item's own text.
  // The buffer starts zeroed, so a row or column that is not there reads as empty, and a text is
  // cut after 511 characters.
  std::u16string cell(int item, int column) const {
    wchar_t buffer[512] = {};
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = 512;
    SendMessageW(window.list(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return fromWide(buffer);
  }
  int columnCount() const {
    return static_cast<int>(SendMessageW(ListView_GetHeader(window.list()), HDM_GETITEMCOUNT, 0, 0));
  }
  std::u16string columnTitle(int column) const {
    wchar_t buffer[64] = {};
    LVCOLUMNW lv{};
    lv.mask = LVCF_TEXT;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    SendMessageW(window.list(), LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lv));
    return fromWide(buffer);
  }
  std::u16string statusPanel(int part) const {
    // The low word of the answer is the length without the terminator, so the buffer needs one
    // more: "Status:" has 7 characters and gets a buffer of 8. Reading it back through c_str()
    // leaves the terminator out of the result.
    const auto length = LOWORD(SendMessageW(window.statusBar(), SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
    std::wstring buffer(length + 1u, L'\0');
    SendMessageW(window.statusBar(), SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.data()));
    return fromWide(buffer.c_str());
  }
  std::u16string caption() const {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd(), buffer, 512);
    return fromWide(buffer);
  }
  bool menuOn(int id) const {
    // GetMenuState gives -1 for an id the menu does not have, so a missing item and a greyed one
    // both read as off.
    const UINT state = GetMenuState(window.menuBar(), static_cast<UINT>(id), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
  }
  bool menuOn(Command command) const { return menuOn(commandId(command)); }
  bool stopShown() const {
    return !SendMessageW(window.toolbar(), TB_ISBUTTONHIDDEN, static_cast<WPARAM>(commandId(Command::Stop)), 0);
  }
  void select(int item) {
    LVITEMW lv{};
    // The mask names the bits to change and `state` their new values. The list view tells its
    // parent of the change as it does after a click, which is how the logic's current row follows.
    lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    lv.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(window.list(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  }
  void clickHeader(int column) {
    // Builds the notification a list view sends its parent after a click on a column header. It
    // names no item, hence -1, and carries the column in iSubItem.
    NMLISTVIEW click{};
    click.hdr.hwndFrom = window.list();
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window.list()));
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(hwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  }
  void pressKey(HWND target, UINT key) {
    // Posted because shortcuts are translated as messages are taken from the queue; a key sent
    // straight to the control would pass them by. Nothing happens until the window processes its
    // events. The 1 is the repeat count, and the key-up value adds the two top bits, which say
    // that the key was down and is now released.
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // window goes before the settings and dialogs it was given, and the folder goes last.
  test::TempDir dir;
  ScriptedDialogs dialogs;
  IniSettings settings;
  Win32Window window;
  Probe probe;
};

TEST(Win32Window, ShowsAProjectsMembersInTheList) {
  Fixture f;
  EXPECT_EQ(f.caption(), u"Source Quillmark");
  EXPECT_EQ(f.rowCount(), 0);
  EXPECT_FALSE(f.menuOn(Command::Document));
  EXPECT_FALSE(f.stopShown());

  f.window.logic().openPath(f.project());
  EXPECT_EQ(f.caption(), u"Source Quillmark - Demo");
  ASSERT_EQ(f.rowCount(), static_cast<int>(f.window.logic().rows().size()));
  ASSERT_GE(f.rowCount(), 5);
  EXPECT_EQ(f.columnCount(), 3);  // no Project column for one project
  EXPECT_EQ(f.columnTitle(0), u"Name");
  EXPECT_EQ(f.columnTitle(2), u"Status");
  EXPECT_EQ(f.cell(0, 0), u"Form1.frm");
  EXPECT_EQ(f.cell(0, 1), u"Form");
  EXPECT_EQ(f.cell(0, 2), u"Listed");
  EXPECT_EQ(f.statusPanel(0), u"Status:");
  EXPECT_EQ(f.statusPanel(1), f.window.logic().statusText());
  EXPECT_TRUE(f.menuOn(Command::Document));
  EXPECT_TRUE(f.menuOn(Command::MakeSite));
  EXPECT_FALSE(f.menuOn(Command::Stop));
  EXPECT_FALSE(f.menuOn(Command::Browse));

  // A group: the rows of both projects, with the Project column.
  f.window.logic().openPath(f.group());
  EXPECT_EQ(f.caption(), u"Source Quillmark - Demo.vbg");
  EXPECT_EQ(f.columnCount(), 4);
  EXPECT_EQ(f.columnTitle(2), u"Project");
  EXPECT_EQ(f.statusPanel(1), u"2 projects in the group");
  EXPECT_FALSE(f.menuOn(Command::Document));
  bool tools = false;
  // In a group the Project column takes index 2 and moves Status to index 3, so tests that read a
  // group's status ask for column 3.
  for (int i = 0; i < f.rowCount(); ++i) tools = tools || f.cell(i, 2) == u"DemoTools";
  EXPECT_TRUE(tools);
}

TEST(Win32Window, NewEmptiesTheWindowAndRecentOpensAgain) {
  Fixture f;
  f.window.logic().openPath(f.project());
  f.run(Command::New);
  EXPECT_EQ(f.rowCount(), 0);
  EXPECT_EQ(f.caption(), u"Source Quillmark");
  ASSERT_TRUE(f.menuOn(kRecentBase));
  // kRecentBase is the id of the first entry of the recent menu. The project was opened once, so
  // it is that entry.
  f.runId(kRecentBase);
  EXPECT_EQ(f.caption(), u"Source Quillmark - Demo");
  EXPECT_GE(f.rowCount(), 5);
  // Kept in the INI file, where the Qt window reads it too.
  EXPECT_EQ(IniSettings(f.dir.file("settings/source-quillmark.ini")).list(u"recent/projects"),
            std::vector<std::u16string>{f.project()});

  // A recent project that went away is taken off the menu.
  fs::remove_all(f.dir.path() / "Demo");
  // The window is emptied first, so that choosing the entry really has to open the project from
  // the folder that is now gone.
  f.run(Command::New);
  f.runId(kRecentBase);
  ASSERT_EQ(f.dialogs.told.size(), 1u);
  EXPECT_NE(f.dialogs.told[0].find(u"no longer there"), std::u16string::npos);
  EXPECT_FALSE(f.menuOn(kRecentBase));
}

TEST(Win32Window, DoItNowWritesThePages) {
  Fixture f;
  // Into the leg's folder when it gives one, from the example in place: the pages the
  // Linux build wrote of the same project.
  const char* given = std::getenv("QUILLMARK_WINDOW_PAGES");
  const fs::path out = given && *given ? fs::path(given) : f.dir.path() / "pages";
  fs::create_directories(out);
  const std::u16string project = given && *given ? text(fs::path(QUILLMARK_EXAMPLES) / "Demo" / "Demo.vbp") : f.project();
  f.window.logic().openPath(project);
  f.dialogs.outputAnswers.push_back(text(out));
  bool shownDuringRun = false;
  // Set before the command, because run() comes back when the run is over. The flag starts false,
  // so the check after the run also fails if the action did not run at all, that is, if the run
  // did not answer its messages.
  f.probe.duringRun([&] { shownDuringRun = f.stopShown() && f.menuOn(Command::Stop) && !f.menuOn(Command::New); });
  f.run(Command::Document);

  ASSERT_EQ(f.dialogs.outputRequests.size(), 1u);
  EXPECT_EQ(f.dialogs.outputRequests[0].suggestedName, u"Demo docs");
  EXPECT_TRUE(shownDuringRun);
  EXPECT_FALSE(f.stopShown());
  EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
  EXPECT_EQ(f.statusPanel(2), f.window.logic().summary());
  EXPECT_NE(f.statusPanel(2).find(u"documented"), std::u16string::npos);
  EXPECT_EQ(f.cell(0, 2), u"Documented");
  EXPECT_EQ(SendMessageW(f.window.progressBar(), PBM_GETPOS, 0, 0), 1000);
  EXPECT_TRUE(f.dialogs.told.empty());

  // Open in Browser, and Enter on a row: its page.
  ASSERT_TRUE(f.menuOn(Command::Browse));
  f.run(Command::Browse);
  ASSERT_EQ(f.dialogs.opened.size(), 1u);
  EXPECT_EQ(nativePath(f.dialogs.opened[0]).filename(), fs::path("index.html"));
  f.select(0);
  SetFocus(f.window.list());
  f.pressKey(f.window.list(), VK_RETURN);
  f.window.processEvents();
  ASSERT_EQ(f.dialogs.opened.size(), 2u);
  EXPECT_EQ(f.dialogs.opened[1], f.window.logic().rows()[0].page);
}

TEST(Win32Window, FunctionKeysReachTheirCommands) {
  Fixture f;
  f.window.logic().openPath(f.project());
  f.dialogs.outputAnswers.push_back(f.outFolder("pages"));
  // The key waits in the queue until processEvents takes it and the shortcut turns it into the
  // command. The run then happens inside that call, so the pages are there when it returns.
  f.pressKey(f.window.list(), VK_F5);  // Do it now
  f.window.processEvents();
  ASSERT_EQ(f.dialogs.outputRequests.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(f.dir.path() / "pages" / "index.html"));
  f.pressKey(f.window.list(), VK_F1);  // About
  f.window.processEvents();
  ASSERT_EQ(f.dialogs.told.size(), 1u);
  EXPECT_TRUE(f.dialogs.told[0].starts_with(u"Source Quillmark ")) << toUtf8(f.dialogs.told[0]);
  // Esc with no run: Stop is off, nothing happens.
  f.pressKey(f.window.list(), VK_ESCAPE);
  f.window.processEvents();
  EXPECT_EQ(f.window.logic().statusText().find(u"Stopping"), std::u16string::npos);
}

TEST(Win32Window, FollowsTheScreensDotsPerInch) {
  Fixture f;
  // The width of the small icons in the image list the control uses at the moment, asked for anew
  // at each call because the change of scale may replace the list.
  const auto iconSize = [&] {
    int width = 0, height = 0;
    ImageList_GetIconSize(ListView_GetImageList(f.window.list(), LVSIL_SMALL), &width, &height);
    return width;
  };
  const int before = iconSize();
  RECT rect{};
  GetWindowRect(f.hwnd(), &rect);
  // The place the system suggests for the new dots per inch.
  rect.right = rect.left + 1100;
  rect.bottom = rect.top + 700;
  // Twice the present value, whatever the screen has, so icons of 16 pixels must become 32. The
  // message carries the new value in both words, for x and y, and the suggested place in its last
  // parameter, as the system sends it.
  const UINT dpi = 2 * GetDpiForWindow(f.hwnd());
  SendMessageW(f.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(iconSize(), 2 * before);
  RECT now{};
  GetWindowRect(f.hwnd(), &now);
  EXPECT_EQ(now.right - now.left, rect.right - rect.left);
}

// The probe's action runs when the run first takes messages and puts Esc in the same queue. The
// run finds it there, the shortcut makes it Stop, and both status panels must then speak of a
// stopped run.
TEST(Win32Window, EscapeStopsARunAfterTheFileAtHand) {
  Fixture f;
  f.window.logic().openPath(f.project());
  f.dialogs.outputAnswers.push_back(f.outFolder("pages"));
  // Esc reaches the shortcuts as the run answers the window's events.
  f.probe.duringRun([&] { f.pressKey(f.window.list(), VK_ESCAPE); });
  f.run(Command::Document);
  EXPECT_TRUE(f.statusPanel(2).starts_with(u"Stopped")) << toUtf8(f.statusPanel(2));
  EXPECT_TRUE(f.statusPanel(1).starts_with(u"Stopped after")) << toUtf8(f.statusPanel(1));
  EXPECT_FALSE(f.stopShown());
}

TEST(Win32Window, MakeSiteOfAGroupAndItsStop) {
  // Both runs use one window and one folder, so the dialogs' records add up: one question after
  // the first run, and still one after the second.
  Fixture f;
  f.window.logic().openPath(f.group());
  const fs::path site = f.dir.path() / "site";
  f.dialogs.outputAnswers.push_back(text(site));
  f.dialogs.answers.push_back(false);  // not in the browser
  f.run(Command::MakeSite);
  EXPECT_TRUE(fs::is_regular_file(site / "index.html"));
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_NE(f.dialogs.asked[0].find(u"Open it in the browser?"), std::u16string::npos);
  for (int i = 0; i < f.rowCount(); ++i) EXPECT_EQ(f.cell(i, 3), u"Documented") << i;

  // Again, stopped from the toolbar's Stop as the run starts.
  f.dialogs.outputAnswers.push_back(text(site));
  f.probe.duringRun([&] { PostMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(commandId(Command::Stop), BN_CLICKED),
                                       reinterpret_cast<LPARAM>(f.window.toolbar())); });
  f.run(Command::MakeSite);
  EXPECT_TRUE(f.statusPanel(2).starts_with(u"Stopped")) << toUtf8(f.statusPanel(2));
  EXPECT_EQ(f.dialogs.asked.size(), 1u);  // a stopped run offers no browser
}

TEST(Win32Window, ProblemsShowUnderTheList) {
  Fixture f;
  const std::u16string project = f.dir.write("Tiny/Tiny.vbp",
                                             "Type=Exe\r\nModule=Mod1; Mod1.bas\r\nForm=Gone.frm\r\nName=\"Tiny\"\r\n");
  f.dir.write("Tiny/Mod1.bas", "Attribute VB_Name = \"Mod1\"\r\nPublic Sub Main()\r\nEnd Sub\r\n");
  f.window.logic().openPath(project);
  EXPECT_FALSE(IsWindowVisible(f.window.problemsPane()));
  bool gone = false;
  for (int i = 0; i < f.rowCount(); ++i) gone = gone || (f.cell(i, 0) == u"Gone.frm" && f.cell(i, 2).starts_with(u"Error"));
  EXPECT_TRUE(gone);

  f.dialogs.outputAnswers.push_back(f.outFolder("pages"));
  f.run(Command::Document);
  ASSERT_TRUE(IsWindowVisible(f.window.problemsPane()));
  wchar_t buffer[2048] = {};
  GetWindowTextW(f.window.problemsPane(), buffer, 2048);
  const std::u16string shown = fromWide(buffer);
  EXPECT_NE(shown.find(u"Gone.frm"), std::u16string::npos) << toUtf8(shown);

  // New: no run, no problems.
  f.run(Command::New);
  EXPECT_FALSE(IsWindowVisible(f.window.problemsPane()));
}

TEST(Win32Window, RowCommandsSortingAndTheClipboard) {
  Fixture f;
  f.window.logic().openPath(f.project());
  const int rows = f.rowCount();
  // The row commands live in the list's context menu, on for the selected row.
  EXPECT_FALSE(f.window.logic().isOn(Command::CopyPath));
  f.select(0);
  EXPECT_EQ(f.window.logic().currentRow(), 0);
  ASSERT_TRUE(f.window.logic().isOn(Command::CopyPath));
  f.run(Command::CopyPath);
  ASSERT_TRUE(OpenClipboard(f.hwnd()));
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  // The handle belongs to the clipboard, so it is unlocked but not freed, and the text is copied
  // out before the clipboard is closed.
  const std::u16string copied = data ? fromWide(static_cast<const wchar_t*>(GlobalLock(data))) : u"";
  if (data) GlobalUnlock(data);
  CloseClipboard();
  EXPECT_EQ(copied, f.window.logic().rows()[0].path);

  f.run(Command::OpenFolderOfRow);
  ASSERT_EQ(f.dialogs.opened.size(), 1u);
  EXPECT_EQ(nativePath(f.dialogs.opened[0]), nativePath(f.window.logic().rows()[0].path).parent_path());

  // By Kind, then the other way; the selected member stays the current row.
  f.clickHeader(1);
  ASSERT_EQ(f.rowCount(), rows);
  // Neighbours are compared without regard to case, and equal kinds may stand side by side.
  for (int i = 1; i < rows; ++i) EXPECT_LE(toLower(f.cell(i - 1, 1)), toLower(f.cell(i, 1))) << i;
  f.clickHeader(1);
  for (int i = 1; i < rows; ++i) EXPECT_GE(toLower(f.cell(i - 1, 1)), toLower(f.cell(i, 1))) << i;
  EXPECT_EQ(f.window.logic().currentRow(), 0);
  // After sorting, a position in the list and an index of the logic's rows differ. By Kind in
  // descending order the user control comes first, though it is the logic's row 2, so the window
  // must translate the item it is told of. Comparing the names shows that it does.
  f.select(0);
  EXPECT_EQ(f.window.logic().rows()[static_cast<std::size_t>(f.window.logic().currentRow())].shownPath, f.cell(0, 0));
}

TEST(Win32Window, ADroppedFileOpens) {
  Fixture f;
  std::wstring path(reinterpret_cast<const wchar_t*>(f.group().c_str()));
  for (wchar_t& ch : path)
    if (ch == L'/') ch = L'\\';
  // A drop is a header followed by wide file names, each ended by a null, with one more null after
  // the last. The 2 makes room for both: a path of 10 characters needs 12 * 2 = 24 bytes after the
  // header. GHND zeroes the block, so the nulls need no writing.
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the block to the first name.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  // By the shell's convention the receiver of a drop releases the block, so it is not freed here.
  SendMessageW(f.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
  EXPECT_EQ(f.caption(), u"Source Quillmark - Demo.vbg");
  EXPECT_GE(f.rowCount(), 6);
}

TEST(Win32Window, CodePageMenuIsKept) {
  Fixture f;
  const auto& pages = window::WindowLogic::codePages();
  const auto index = static_cast<int>(pages.size()) - 1;
  // The menu ids follow the order of codePages(), so an index into it is added to the base. The
  // last entry is used, which also checks the far end of the range.
  f.runId(kCodePageBase + index);
  EXPECT_EQ(f.window.logic().codePage(), pages.back().name);
  HMENU bar = f.window.menuBar();
  const UINT state = GetMenuState(bar, static_cast<UINT>(kCodePageBase + index), MF_BYCOMMAND);
  EXPECT_TRUE(state & MF_CHECKED);
  // Read through a new IniSettings, so the choice must have reached the file and not just the
  // settings object in memory.
  EXPECT_EQ(IniSettings(f.dir.file("settings/source-quillmark.ini")).text(u"site/codePage"), fromUtf8(pages.back().name));
}

TEST(Win32Window, ClosingDuringARunAsksAndClosesOnceItStopped) {
  Fixture f;
  f.window.logic().openPath(f.project());
  f.dialogs.outputAnswers.push_back(f.outFolder("pages"));
  f.dialogs.answers.push_back(true);  // stop and close
  f.probe.duringRun([&] { PostMessageW(f.hwnd(), WM_CLOSE, 0, 0); });
  // Taken before the run, because the window is destroyed while the command is still being handled
  // and its handle is needed for the check afterwards.
  HWND hwnd = f.hwnd();
  f.run(Command::Document);
  ASSERT_EQ(f.dialogs.asked.size(), 1u);
  EXPECT_NE(f.dialogs.asked[0].find(u"A run is under way"), std::u16string::npos);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(Fixture::drainQuit());
}

TEST(Win32Window, KeepsItsPlace) {
  // Built without Fixture, as two windows must follow each other over the same settings.
  test::TempDir dir;
  IniSettings settings(dir.file("source-quillmark.ini"));
  ScriptedDialogs dialogs;
  RECT placed{};
  {
    Win32Window window(dialogs, settings);
    ASSERT_TRUE(window.create(SW_SHOWNOACTIVATE));
    SetWindowPos(window.handle(), nullptr, 50, 60, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    // Measured before the close, since the window is gone afterwards.
    GetWindowRect(window.handle(), &placed);
    SendMessageW(window.handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window.handle()));
    // The quit message has to leave the queue before the second window is made.
    EXPECT_TRUE(Fixture::drainQuit());
  }
  // The second window is given the same settings object, so the file is read separately to show
  // that the place was saved there.
  EXPECT_FALSE(IniSettings(dir.file("source-quillmark.ini")).text(Win32Window::kPlacementKey).empty());
  Win32Window again(dialogs, settings);
  ASSERT_TRUE(again.create(SW_SHOWNOACTIVATE));
  RECT rect{};
  GetWindowRect(again.handle(), &rect);
  EXPECT_EQ(rect.left, placed.left);
  EXPECT_EQ(rect.top, placed.top);
  EXPECT_EQ(rect.right - rect.left, placed.right - placed.left);
  EXPECT_EQ(rect.bottom - rect.top, placed.bottom - placed.top);
  DestroyWindow(again.handle());
  Fixture::drainQuit();
}

}  // namespace
}  // namespace qm::win32

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Awareness must be set before the process makes its first window. The common control classes
  // and COM are likewise made ready once, before the tests, and COM is closed after the last of
  // them on the same thread.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
