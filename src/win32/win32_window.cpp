/*
 * Shows the logic's state in one top-level window and turns window messages into calls on the
 * logic. procedure() finds the object behind a handle and answer() handles the message; command()
 * maps ids to logic calls, after which refresh() brings the parts up to date. WM_CREATE makes the
 * child windows first, then menus and accelerators, and last the fonts and icons, which need the
 * children. The logic calls back through the view methods near the end, which pass questions on to
 * the dialogs, while run() and processEvents() share dispatch() for the messages.
 */
#include "win32/win32_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "win32/resource.h"
#include "win32/wide.h"

namespace qm::win32 {

namespace {

using window::Command;
using window::commandText;

constexpr wchar_t kClassName[] = L"SourceQuillmarkWindow";
constexpr int kListId = kControlBase + 1;
constexpr int kToolbarId = kControlBase + 2;
constexpr int kStatusId = kControlBase + 3;
constexpr int kProblemsId = kControlBase + 4;
constexpr int kProgressId = kControlBase + 5;
constexpr int kProgressSteps = 1000;

// Where the Recent Projects and Code Page submenus sit in their menus.
constexpr UINT kRecentPosition = 3;
// Both positions count from zero and include separators: New, Open and Open Folder come before
// Recent Projects. An item added ahead of either submenu in buildMenus() has to move these
// numbers.
constexpr UINT kCodePagePosition = 5;

// The toolbar's buttons and the icon each shows.
struct ToolButton {
  Command command;
  int icon;
};
// The order matters twice: a button's place here is its image index in createParts(), and
// applyDpi() adds the icons in the same order.
constexpr ToolButton kToolButtons[] = {
    {Command::New, QM_ICON_NEW},           {Command::Open, QM_ICON_OPEN}, {Command::Document, QM_ICON_DOCUMENT},
    {Command::MakeSite, QM_ICON_SITE},     {Command::Stop, QM_ICON_ERROR},
};

std::u16string menuLabel(Command command) {
  const window::CommandText text = commandText(command);
  // A menu draws what follows the tab as a separate column, where shortcuts go.
  return text.shortcut.empty() ? text.menuText : text.menuText + u"\t" + text.shortcut;
}

void appendCommand(HMENU menu, Command command) {
  // The label is a temporary that lives until the call returns, which is enough because the menu
  // copies the text.
  AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(commandId(command)), wide(menuLabel(command)));
}

// "Ctrl+Shift+O", "F5", "Esc" as an accelerator; false for a shortcut of another form.
bool acceleratorOf(const std::u16string& shortcut, ACCEL& accel) {
  accel = {};
  accel.fVirt = FVIRTKEY;
  // Modifiers are taken off the front one by one, in whatever order they stand: "Ctrl+Shift+O"
  // sets both flags and leaves "O".
  std::u16string key = shortcut;
  for (;;) {
    if (key.starts_with(u"Ctrl+")) {
      accel.fVirt |= FCONTROL;
      key.erase(0, 5);
    } else if (key.starts_with(u"Shift+")) {
      accel.fVirt |= FSHIFT;
      key.erase(0, 6);
    } else if (key.starts_with(u"Alt+")) {
      accel.fVirt |= FALT;
      key.erase(0, 4);
    } else {
      break;
    }
  }
  if (key.size() == 1 && ((key[0] >= u'A' && key[0] <= u'Z') || (key[0] >= u'0' && key[0] <= u'9'))) {
    // The virtual key codes of the capital letters and the digits equal their character codes, so
    // no table is needed. Lower-case letters are refused.
    accel.key = static_cast<WORD>(key[0]);
    return true;
  }
  if (key == u"Esc") {
    accel.key = VK_ESCAPE;
    return true;
  }
  if (key.size() >= 2 && key[0] == u'F') {
    int n = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (key[i] < u'0' || key[i] > u'9') return false;
      n = n * 10 + (key[i] - u'0');
    }
    // Function keys run from F1 to F24 and their codes follow each other: "F5" gives VK_F1 + 4.
    if (n < 1 || n > 24) return false;
    accel.key = static_cast<WORD>(VK_F1 + n - 1);
    return true;
  }
  return false;
}

// The text shortened in its middle ("C:\Projects\…\Main.frm") to fit `width` pixels.
std::u16string fitted(HDC dc, const std::u16string& text, int width) {
  // Measures with the font selected into `dc`, so the caller has to select the right one first.
  const auto widthOf = [&](const std::u16string& t) {
    SIZE size{};
    GetTextExtentPoint32W(dc, wide(t), static_cast<int>(t.size()), &size);
    return static_cast<int>(size.cx);
  };
  // With no width to fit, as before the first layout, the text is returned whole.
  if (width <= 0 || widthOf(text) <= width) return text;
  // The most characters kept, half before the ellipsis and half after it.
  std::size_t low = 0, high = text.size();
  const auto cut = [&](std::size_t keep) {
    // The front half gets the odd character: of 5 kept, 3 stand before the ellipsis and 2 after
    // it.
    const std::size_t head = (keep + 1) / 2, tail = keep / 2;
    return text.substr(0, head) + u"…" + text.substr(text.size() - tail);
  };
  while (low < high) {
    // Rounded up so that `low = mid` always moves forward: with 3 and 4 the middle is 4, where
    // rounding down would stay at 3 for ever.
    const std::size_t mid = (low + high + 1) / 2;
    if (widthOf(cut(mid)) <= width)
      low = mid;
    else
      high = mid - 1;
  }
  // When not even one character fits, `low` is 0 and the ellipsis stands alone.
  return cut(low);
}

HICON loadIcon(int id, int size) {
  // Loaded without LR_SHARED, so the icon belongs to the caller, who has to destroy it when it is
  // no longer needed.
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

std::u16string windowText(HWND window) {
  // One unit more than the length, for the terminator GetWindowTextW writes; the resize below
  // takes it off again.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int got = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

}  // namespace

Win32Window::Win32Window(Dialogs& dialogs, window::Settings& settings)
    : dialogs_(dialogs), settings_(settings), logic_(*this, settings), list_(logic_, [this] { updateMenus(); }) {}

Win32Window::~Win32Window() {
  // The window goes first: destroying it sends WM_DESTROY to answer(), which still uses the
  // members, and its controls must be gone before their font and icons are deleted. After a normal
  // close window_ is already null.
  if (window_) DestroyWindow(window_);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (font_) DeleteObject(font_);
  if (toolbarIcons_) ImageList_Destroy(toolbarIcons_);
}

bool Win32Window::create(int show) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  // The class is registered once per process, so a second window finds it here and skips the
  // registration.
  if (!GetClassInfoExW(instance, kClassName, &type)) {
    type = {};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = &Win32Window::procedure;
    type.hInstance = instance;
    type.hIcon = loadIcon(QM_ICON_APP, GetSystemMetrics(SM_CXICON));
    type.hIconSm = loadIcon(QM_ICON_APP, GetSystemMetrics(SM_CXSMICON));
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour given as a class brush is written as its index plus one.
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kClassName;
    if (!RegisterClassExW(&type)) return false;
  }
  // Reset before the window is made, since WM_CREATE arrives inside the call below and applyDpi()
  // looks at this flag.
  closed_ = false;
  window_ = CreateWindowExW(0, kClassName, wide(logic_.caption()), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            instance, this);
  if (!window_) return false;
  // Shown before the refresh: IsWindowVisible, which refresh() and layout() ask about the problems
  // pane, is true only when the parent window is visible too.
  restorePlacement(show);
  refresh();
  return true;
}

LRESULT CALLBACK Win32Window::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    // CreateWindowExW has not returned yet, but the messages it sends, WM_CREATE among them,
    // already need the handle.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE has tied the object to the
  // window.
  if (!self) return DefWindowProcW(window, message, w, l);
  // The last message a window gets. The link is cut both ways, so that the destructor and quit()
  // do not destroy the handle a second time.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, w, l);
  }
  return self->answer(message, w, l);
}

LRESULT Win32Window::answer(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CREATE:
      dpi_ = GetDpiForWindow(window_);
      createParts();
      buildMenus();
      buildAccelerators();
      // Comes after the parts exist, since it sends them their font and icons and lays them out.
      applyDpi(dpi_);
      DragAcceptFiles(window_, TRUE);
      return 0;
    case WM_SIZE:
      layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      // The smallest size is given for 96 dots per inch and scaled: at 144, a width of 480 becomes
      // 720.
      info->ptMinTrackSize = {MulDiv(480, static_cast<int>(dpi_), 96), MulDiv(320, static_cast<int>(dpi_), 96)};
      return 0;
    }
    case WM_DPICHANGED: {
      // The parts are scaled first; the resize that follows then lays them out with the new
      // measures.
      applyDpi(HIWORD(w));
      const RECT* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      // The frame itself has nothing to type into, so the keyboard goes on to the list.
      SetFocus(list_.handle());
      return 0;
    case WM_COMMAND:
      command(LOWORD(w));
      return 0;
    case WM_INITMENUPOPUP:
      updateMenus();
      return 0;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(l);
      LRESULT result = 0;
      // The list sees each notification first; only what it does not handle is looked at for the
      // toolbar.
      if (list_.notify(header, result)) return result;
      if (header.hwndFrom == toolbar_ && header.code == TBN_GETINFOTIPW) {
        auto& tip = *reinterpret_cast<NMTBGETINFOTIPW*>(l);
        // The item of a toolbar tip is the button's command id, so taking off the base gives the
        // command back.
        const Command c = static_cast<Command>(tip.iItem - kCommandBase);
        const window::CommandText text = commandText(c);
        toolTip_ = text.toolTip + (text.shortcut.empty() ? u"" : u" (" + text.shortcut + u")");
        const std::u16string why = logic_.whyOff(c);
        // A command that is off says why on a second line of its tip.
        if (!why.empty()) toolTip_ += u"\n" + why;
        // Copies at most cchTextMax units, terminator included, so a longer tip is cut to the
        // toolbar's buffer.
        lstrcpynW(tip.pszText, wide(toolTip_), tip.cchTextMax);
        return 0;
      }
      break;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(w) == list_.handle()) {
        // The macros keep the sign: a screen left of the main one has negative coordinates, and
        // the keyboard sends -1, -1, which contextMenu() places below the row.
        list_.contextMenu({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
      }
      break;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(w);
      // Without a buffer the call returns the length less the terminator, hence the extra unit
      // below. Only the first of several dropped files is asked for.
      const UINT size = DragQueryFileW(drop, 0, nullptr, 0);
      std::u16string path(size + 1, u'\0');
      DragQueryFileW(drop, 0, reinterpret_cast<wchar_t*>(path.data()), size + 1);
      path.resize(size);
      DragFinish(drop);
      // The dropped project is taken as it is, wherever it lies: a copy by its nature.
      if (!path.empty()) logic_.openPath(path);
      return 0;
    }
    case WM_SETCURSOR:
      // Limited to the client area, so that the borders keep their sizing cursors. Returning TRUE
      // stops the default handling from setting the arrow again.
      if (busy_ && LOWORD(l) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, logic_.running() ? IDC_APPSTARTING : IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CLOSE:
      if (logic_.closeRequested()) DestroyWindow(window_);
      // Answered here in both cases, because the default handling would destroy the window even
      // when the logic refused to close.
      return 0;
    case WM_DESTROY:
      // The window still exists during WM_DESTROY, so its placement can be read. From closed_ on,
      // refresh() leaves the parts alone.
      savePlacement();
      closed_ = true;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(window_, message, w, l);
}

void Win32Window::createParts() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  toolbar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                             WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_TOP,
                             0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbarId)),
                             instance, nullptr);
  // The toolbar needs the structure's size before buttons are added, to know which version of it
  // the program uses.
  SendMessageW(toolbar_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(toolbar_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
  // The toolbar copies the labels as the buttons are added.
  std::vector<std::u16string> labels;
  // All labels are collected before a pointer to one is taken: a growing vector moves its texts,
  // and short ones carry their characters with them.
  for (const ToolButton& button : kToolButtons) labels.push_back(commandText(button.command).toolTip);
  std::vector<TBBUTTON> buttons;
  for (std::size_t i = 0; i < std::size(kToolButtons); ++i) {
    if (kToolButtons[i].command == Command::Document)
      buttons.push_back({.iBitmap = 0, .idCommand = 0, .fsState = 0, .fsStyle = BTNS_SEP, .bReserved = {}, .dwData = 0, .iString = 0});
    buttons.push_back({.iBitmap = static_cast<int>(i),
                       .idCommand = commandId(kToolButtons[i].command),
                       .fsState = TBSTATE_ENABLED,
                       .fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT,
                       .bReserved = {},
                       .dwData = 0,
                       .iString = reinterpret_cast<INT_PTR>(wide(labels[i]))});
  }
  SendMessageW(toolbar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));

  list_.create(window_, kListId, dpi_);

  // Made without WS_VISIBLE: the pane stays hidden until refresh() has problems to show.
  problems_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                              0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProblemsId)),
                              instance, nullptr);

  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS,
                            0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), instance,
                            nullptr);
  // A child of the status bar, not of the window, so the rectangle layout() gets from the bar can
  // be used as it is.
  progress_ = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0, 0, 0, 0, status_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressId)), instance, nullptr);
  SendMessageW(progress_, PBM_SETRANGE32, 0, kProgressSteps);
}

void Win32Window::buildMenus() {
  menu_ = CreateMenu();
  fileMenu_ = CreatePopupMenu();
  appendCommand(fileMenu_, Command::New);
  appendCommand(fileMenu_, Command::Open);
  appendCommand(fileMenu_, Command::OpenFolder);
  recentMenu_ = CreatePopupMenu();
  AppendMenuW(fileMenu_, MF_POPUP, reinterpret_cast<UINT_PTR>(recentMenu_), wide(menuLabel(Command::Recent)));
  AppendMenuW(fileMenu_, MF_SEPARATOR, 0, nullptr);
  appendCommand(fileMenu_, Command::Exit);
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(fileMenu_), wide(window::menuTitle(window::Menu::File)));

  documentMenu_ = CreatePopupMenu();
  appendCommand(documentMenu_, Command::Document);
  appendCommand(documentMenu_, Command::MakeSite);
  appendCommand(documentMenu_, Command::Stop);
  appendCommand(documentMenu_, Command::Browse);
  AppendMenuW(documentMenu_, MF_SEPARATOR, 0, nullptr);
  codePageMenu_ = CreatePopupMenu();
  const auto& pages = window::WindowLogic::codePages();
  for (std::size_t i = 0; i < pages.size(); ++i)
    AppendMenuW(codePageMenu_, MF_STRING, static_cast<UINT_PTR>(kCodePageBase + static_cast<int>(i)),
                wide(pages[i].label));
  AppendMenuW(documentMenu_, MF_POPUP, reinterpret_cast<UINT_PTR>(codePageMenu_), wide(menuLabel(Command::CodePage)));
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(documentMenu_), wide(window::menuTitle(window::Menu::Document)));

  HMENU help = CreatePopupMenu();
  appendCommand(help, Command::About);
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(help), wide(window::menuTitle(window::Menu::Help)));
  // From here on the window owns the menu with its submenus and destroys them with itself, so the
  // destructor does not free them.
  SetMenu(window_, menu_);
}

void Win32Window::buildAccelerators() {
  std::vector<ACCEL> table;
  // Relies on New being the first command, CopyPath the last and the values between them having no
  // gaps; command() and updateMenus() rely on the same range.
  for (int c = static_cast<int>(Command::New); c <= static_cast<int>(Command::CopyPath); ++c) {
    ACCEL accel{};
    // Commands without a shortcut end up here too, since an empty text is no accelerator.
    if (!acceleratorOf(commandText(static_cast<Command>(c)).shortcut, accel)) continue;
    accel.cmd = static_cast<WORD>(commandId(static_cast<Command>(c)));
    table.push_back(accel);
  }
  accelerators_ = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

void Win32Window::applyDpi(UINT dpi) {
  dpi_ = dpi == 0 ? 96 : dpi;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  HFONT font = nullptr;
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi_))
    font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (font) {
    // Controls keep the handle of a font, not a copy, so each gets the new one before the old is
    // deleted. When no font could be made, the old one stays in use.
    for (HWND part : {list_.handle(), problems_, status_, toolbar_})
      SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_) DeleteObject(font_);
    font_ = font;
  }
  const int size = MulDiv(16, static_cast<int>(dpi_), 96);
  HIMAGELIST icons = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(std::size(kToolButtons)), 0);
  for (const ToolButton& button : kToolButtons) {
    HICON icon = loadIcon(button.icon, size);
    ImageList_AddIcon(icons, icon);
    // The image list has its own copy of the picture, so the icon can go at once.
    DestroyIcon(icon);
  }
  // The toolbar does not own its image list: the old one is destroyed only after the new one is in
  // place.
  SendMessageW(toolbar_, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(icons));
  if (toolbarIcons_) ImageList_Destroy(toolbarIcons_);
  toolbarIcons_ = icons;
  SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  list_.setDpi(dpi_);
  layout();
  // Forgets the text shown, so that updateStatus() sends it again although the status itself is
  // the same.
  shownStatus_.clear();
  if (!closed_) updateStatus();
}

void Win32Window::layout() {
  // Sizing can reach this before the bars are made.
  if (!toolbar_ || !status_) return;
  RECT client{};
  GetClientRect(window_, &client);
  const auto scaled = [&](int value) { return MulDiv(value, static_cast<int>(dpi_), 96); };
  // Both bars fit themselves to the window's width and choose their own heights, so they are
  // measured only after these two messages.
  SendMessageW(toolbar_, TB_AUTOSIZE, 0, 0);
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT bar{}, bottom{};
  GetWindowRect(toolbar_, &bar);
  GetWindowRect(status_, &bottom);
  const int top = bar.bottom - bar.top;
  const int statusHeight = bottom.bottom - bottom.top;
  const int width = client.right;

  // Status: | the status text | the summary | the progress bar
  const int progressWidth = scaled(160), summaryWidth = scaled(300);
  // These are right edges, not widths, and -1 reaches to the end of the bar. At 96 dots per inch
  // and a width of 960 they are 56, 500, 800 and -1. The lower bound keeps the edges from running
  // backwards in a narrow window.
  int parts[4] = {scaled(56), std::max(scaled(56), width - summaryWidth - progressWidth),
                  std::max(scaled(56), width - progressWidth), -1};
  SendMessageW(status_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
  RECT part{};
  SendMessageW(status_, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&part));
  InflateRect(&part, -scaled(2), -scaled(2));
  part.right -= GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);  // the size grip
  MoveWindow(progress_, part.left, part.top, std::max(0L, part.right - part.left), part.bottom - part.top, TRUE);

  const int height = std::max(0, static_cast<int>(client.bottom) - top - statusHeight);
  const bool problems = IsWindowVisible(problems_);
  // A quarter of the free height, but no less than 90 scaled pixels: at 96 dots per inch a height
  // of 600 gives 150, and 320 gives 90. The list takes the rest.
  const int problemsHeight = problems ? std::max(scaled(90), height / 4) : 0;
  MoveWindow(list_.handle(), 0, top, width, height - problemsHeight, TRUE);
  // Comes after the move, as the last column fills the list's new width.
  list_.fillWidth();
  if (problems) MoveWindow(problems_, 0, top + height - problemsHeight, width, problemsHeight, TRUE);
}

// Menus, the toolbar and the accelerators all end here. The ranges of ids begin at the bases in
// resource.h, and an id outside them only leads to a refresh.
void Win32Window::command(int id) {
  if (id >= kCommandBase && id <= commandId(Command::CopyPath)) {
    logic_.run(static_cast<Command>(id - kCommandBase));
  } else if (id >= kRecentBase && id < kCodePageBase) {
    logic_.openRecent(static_cast<std::size_t>(id - kRecentBase));
  } else if (id >= kCodePageBase && id < kControlBase) {
    const auto& pages = window::WindowLogic::codePages();
    const auto index = static_cast<std::size_t>(id - kCodePageBase);
    // The range has room for more ids than there are code pages, so the index is checked.
    if (index < pages.size()) logic_.chooseCodePage(pages[index].name);
  }
  refresh();
}

void Win32Window::refresh() {
  // A command may have closed the window before command() gets here, and then there is nothing
  // left to update.
  if (!window_ || closed_) return;
  if (windowText(window_) != logic_.caption()) SetWindowTextW(window_, wide(logic_.caption()));
  list_.refresh();

  std::u16string problems = logic_.problemsText();
  // The text is set only when it changed, since setting it anew would throw away the reader's
  // scroll position and selection.
  if (problems != shownProblems_) {
    shownProblems_ = problems;
    std::u16string text;
    for (char16_t ch : problems) {
      // A multi-line edit control breaks a line at CR LF, not at a lone LF.
      if (ch == u'\n') text += u'\r';
      text += ch;
    }
    SetWindowTextW(problems_, wide(text));
    const bool show = !problems.empty();
    // The pane takes height from the list, so a new layout is needed only when it appears or goes.
    if (show != static_cast<bool>(IsWindowVisible(problems_))) {
      ShowWindow(problems_, show ? SW_SHOWNA : SW_HIDE);
      layout();
    }
  }
  updateStatus();
  updateMenus();
  updateToolbar();
}

void Win32Window::updateStatus() {
  SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Status:"));
  RECT part{};
  SendMessageW(status_, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
  const std::u16string& status = logic_.statusText();
  HDC dc = GetDC(status_);
  // fitted() measures with the selected font, so the bar's own is put in, and the old one put back
  // before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status_, WM_GETFONT, 0, 0)));
  const std::u16string shown = fitted(dc, status, part.right - part.left - MulDiv(8, static_cast<int>(dpi_), 96));
  SelectObject(dc, old);
  ReleaseDC(status_, dc);
  // Compares the shortened text, so a wider or narrower part counts as a change too. The tip gets
  // the full text.
  if (shown != shownStatus_) {
    shownStatus_ = shown;
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(wide(shown)));
    SendMessageW(status_, SB_SETTIPTEXTW, 1, reinterpret_cast<LPARAM>(wide(status)));
  }
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(wide(logic_.summary())));

  const double span = logic_.progressMax() - logic_.progressMin();
  // An empty range counts as nothing done and avoids a division by zero. With a range of 0 to 8, a
  // value of 2 gives 0.25, which is position 250 of 1000.
  const double done = span > 0 ? (logic_.progressValue() - logic_.progressMin()) / span : 0;
  SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(std::clamp(done, 0.0, 1.0) * kProgressSteps), 0);
}

void Win32Window::updateMenus() {
  if (!menu_) return;
  for (int c = static_cast<int>(Command::New); c <= static_cast<int>(Command::CopyPath); ++c) {
    const auto command = static_cast<Command>(c);
    // Finds the item by its id in the submenus as well. For a command without an item in this menu
    // the call changes nothing.
    EnableMenuItem(menu_, static_cast<UINT>(commandId(command)),
                   MF_BYCOMMAND | (logic_.isOn(command) ? MF_ENABLED : MF_GRAYED));
  }
  const std::vector<std::u16string> recent = logic_.recentProjects();
  // Rebuilt only when the list differs from the one shown, as this runs each time a menu opens.
  if (recent != shownRecent_) {
    shownRecent_ = recent;
    while (GetMenuItemCount(recentMenu_) > 0) DeleteMenu(recentMenu_, 0, MF_BYPOSITION);
    // The first nine entries get their digit as the key to press. The id holds the entry's place
    // for openRecent(), so the order here must be that of recentProjects().
    for (std::size_t i = 0; i < recent.size(); ++i) {
      // "&1 C:\Projects\Demo.vbp": an "&" of the path itself is doubled to stay one.
      std::u16string label = i < 9 ? u"&" + decimal(static_cast<long long>(i + 1)) + u" " : u"";
      for (char16_t ch : recent[i]) {
        if (ch == u'&') label += u'&';
        label += ch;
      }
      AppendMenuW(recentMenu_, MF_STRING, static_cast<UINT_PTR>(kRecentBase + static_cast<int>(i)), wide(label));
    }
  }
  // Addressed by position, because the item that opens a submenu was added with the menu's handle
  // where others have a command id.
  EnableMenuItem(fileMenu_, kRecentPosition,
                 MF_BYPOSITION | (logic_.isOn(Command::Recent) ? MF_ENABLED : MF_GRAYED));
  const bool pagesOn = logic_.isOn(Command::CodePage);
  EnableMenuItem(documentMenu_, kCodePagePosition, MF_BYPOSITION | (pagesOn ? MF_ENABLED : MF_GRAYED));
  const auto& pages = window::WindowLogic::codePages();
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const UINT id = static_cast<UINT>(kCodePageBase + static_cast<int>(i));
    EnableMenuItem(codePageMenu_, id, MF_BYCOMMAND | (pagesOn ? MF_ENABLED : MF_GRAYED));
    // Marks one page and clears the mark of the others in the range. With a code page not in the
    // list, the marks stay as they were.
    if (pages[i].name == logic_.codePage())
      CheckMenuRadioItem(codePageMenu_, kCodePageBase, kCodePageBase + static_cast<UINT>(pages.size()) - 1, id,
                         MF_BYCOMMAND);
  }
}

void Win32Window::updateToolbar() {
  for (const ToolButton& button : kToolButtons)
    SendMessageW(toolbar_, TB_ENABLEBUTTON, static_cast<WPARAM>(commandId(button.command)),
                 MAKELPARAM(logic_.isOn(button.command), 0));
  // Stop shows during a run only.
  const bool running = logic_.running();
  const bool hidden = SendMessageW(toolbar_, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(commandId(Command::Stop)), 0);
  // Equal means the button is in the wrong state, hidden during a run or shown without one, so the
  // message is sent only on a change.
  if (running == hidden) {
    SendMessageW(toolbar_, TB_HIDEBUTTON, static_cast<WPARAM>(commandId(Command::Stop)), MAKELPARAM(!running, 0));
  }
}

void Win32Window::restorePlacement(int show) {
  // The text holds five numbers separated by single spaces: left, top, right, bottom and the show
  // state, as savePlacement() writes them.
  const std::u16string kept = settings_.text(kPlacementKey);
  int values[5] = {};
  int count = 0;
  {
    std::size_t at = 0;
    while (count < 5 && at < kept.size()) {
      std::size_t end = kept.find(u' ', at);
      if (end == std::u16string::npos) end = kept.size();
      const std::string number = toUtf8(kept.substr(at, end - at));
      int value = 0;
      // Stops at the first piece that is no number. The count then stays below five and the
      // default size is used.
      if (std::sscanf(number.c_str(), "%d", &value) != 1) break;
      values[count++] = value;
      at = end + 1;
    }
  }
  const RECT rect = {values[0], values[1], values[2], values[3]};
  // A kept place shows when it still lies on one of the screens.
  POINT corner = {rect.left + 40, rect.top + 10};
  // Tests a point a little inside the top left corner, where the title bar can be grabbed, and
  // refuses sizes too small to use.
  if (count == 5 && rect.right - rect.left >= 200 && rect.bottom - rect.top >= 150 &&
      MonitorFromPoint(corner, MONITOR_DEFAULTTONULL)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.rcNormalPosition = rect;
    // A request to stay hidden comes first, then a kept maximized state, and only then the way the
    // program was asked to show.
    placement.showCmd = show == SW_HIDE ? SW_HIDE : values[4] == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : show;
    SetWindowPlacement(window_, &placement);
  } else {
    const auto scaled = [&](int value) { return MulDiv(value, static_cast<int>(dpi_), 96); };
    SetWindowPos(window_, nullptr, 0, 0, scaled(960), scaled(620), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, show);
  }
  if (show != SW_HIDE) UpdateWindow(window_);
}

void Win32Window::savePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(window_, &placement)) return;
  // The normal rectangle is that of the restored window even while it is maximized, so leaving
  // that state after the next start brings the old size back.
  const RECT& r = placement.rcNormalPosition;
  // Only maximized and normal are told apart: a window closed while minimized comes back at its
  // normal size.
  const bool maximized = placement.showCmd == SW_SHOWMAXIMIZED || IsZoomed(window_);
  settings_.setText(kPlacementKey, decimal(r.left) + u" " + decimal(r.top) + u" " + decimal(r.right) + u" " +
                                       decimal(r.bottom) + u" " + decimal(maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL));
  settings_.save();
}

// WindowView.

std::u16string Win32Window::askProjectFile() { return dialogs_.openProjectFile(window_); }
std::u16string Win32Window::askFolderToOpen() { return dialogs_.openFolder(window_); }
std::u16string Win32Window::askOutputFolder(const window::FolderRequest& request) {
  return dialogs_.outputFolder(window_, request);
}
void Win32Window::tell(window::MessageKind kind, const std::u16string& text) { dialogs_.tell(window_, kind, text); }
bool Win32Window::ask(const window::Question& question) { return dialogs_.ask(window_, question); }
bool Win32Window::openFile(const std::u16string& path) { return dialogs_.openInShell(window_, path); }
bool Win32Window::showFolder(const std::u16string& path) { return dialogs_.openInShell(window_, path); }

void Win32Window::copyText(const std::u16string& text) {
  // Another program may hold the clipboard open; then nothing is copied and nothing is said.
  if (!OpenClipboard(window_)) return;
  EmptyClipboard();
  // Counts the terminator too, since this clipboard format is text that ends with a zero.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    if (void* target = GlobalLock(memory)) {
      std::memcpy(target, text.c_str(), bytes);
      GlobalUnlock(memory);
      // Once the clipboard has accepted the memory it belongs to the system, so it is freed here
      // only when refused.
      if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    } else {
      GlobalFree(memory);
    }
  }
  CloseClipboard();
}

// Handles the messages waiting and returns without waiting for more, so the window can stay
// responsive while its caller is still at work.
void Win32Window::processEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(message.wParam));
      // Returns at once, or the loop would take the message it has just posted again and again.
      return;
    }
    dispatch(message);
  }
}

void Win32Window::dispatch(MSG& message) {
  // Shortcuts are tried first, and one that matches becomes a WM_COMMAND and goes no further. The
  // window may already be gone while messages are still being handled.
  if (window_ && accelerators_ && TranslateAcceleratorW(window_, accelerators_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Window::setBusy(bool busy) {
  busy_ = busy;
  POINT at{};
  GetCursorPos(&at);
  // The cursor is changed at once, as WM_SETCURSOR comes only when the mouse moves. The point
  // mostly lies over a child window, so its root is compared with this one.
  if (window_ && WindowFromPoint(at) && GetAncestor(WindowFromPoint(at), GA_ROOT) == window_)
    SetCursor(LoadCursorW(nullptr, busy ? (logic_.running() ? IDC_APPSTARTING : IDC_WAIT) : IDC_ARROW));
}

void Win32Window::quit() {
  // Does nothing once WM_DESTROY has been handled, so a late call does no harm. Unlike WM_CLOSE,
  // this does not ask the logic.
  if (window_ && !closed_) DestroyWindow(window_);
}

int Win32Window::run() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  // The loop ends with WM_QUIT, whose wParam is the code given to PostQuitMessage.
  return static_cast<int>(message.wParam);
}

}  // namespace qm::win32
