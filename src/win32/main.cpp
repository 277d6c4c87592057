// source-quillmark.exe: the desktop tool's native Windows window.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/text.h"
#include "win32/dialogs.h"
#include "win32/ini_settings.h"
#include "win32/wide.h"
#include "win32/win32_window.h"

#ifndef QUILLMARK_VERSION
#define QUILLMARK_VERSION "unknown"
#endif

namespace {

using qm::win32::wide;

constexpr char16_t kUsage[] =
    u"Usage: source-quillmark [PROJECT.vbp|GROUP.vbg|DIR] [--root DIR]\n"
    u"\n"
    u"Turns a Visual Basic 6 project into HTML documentation: an index page, and a procedure page "
    u"and a syntax-coloured source page per file; or, with Document > Make Site, a searchable site "
    u"of a project, a group or a folder of them.\n"
    u"\n"
    u"Arguments:\n"
    u"  PROJECT.vbp|GROUP.vbg|DIR  The project file (.vbp), project group (.vbg) or folder of\n"
    u"                             projects to open at start.\n"
    u"\n"
    u"Options:\n"
    u"  --root DIR     Read only files inside DIR (default: the version-control checkout that\n"
    u"                 holds the project, if any).\n"
    u"  -h, --help     Shows this help.\n"
    u"  -v, --version  Shows the version.\n";

// Writes to the standard output the program was started with, or to the console of the
// program that started it; else shows the text in a message box.
void say(const std::u16string& text, bool error) {
  HANDLE out = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  // A windowed program may be started with no standard handles at all, so null, invalid and
  // unknown ones all count as not given.
  const bool given = out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN;
  // Fails when the parent process has no console, as when started from the desktop; the text then
  // goes to the message box.
  if (!given && AttachConsole(ATTACH_PARENT_PROCESS)) {
    out = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteConsoleW(out, wide(text), static_cast<DWORD>(text.size()), &written, nullptr);
      CloseHandle(out);
      return;
    }
  }
  if (given) {
    DWORD written = 0;
    // WriteConsoleW works on a real console only. Files and pipes, and character devices such as
    // NUL, where the call fails, get the text as UTF-8 bytes below.
    if (GetFileType(out) == FILE_TYPE_CHAR &&
        WriteConsoleW(out, wide(text), static_cast<DWORD>(text.size()), &written, nullptr))
      return;
    const std::string bytes = qm::toUtf8(text);
    WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return;
  }
  MessageBoxW(nullptr, wide(text), L"Source Quillmark", MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

// %APPDATA%\Source Quillmark\source-quillmark.ini, where the Qt window keeps its settings.
std::filesystem::path settingsFile() {
  // Starts as null so that the free below can run whether or not the call succeeded. Without the
  // folder the path returned is empty, and then IniSettings::save() writes nothing and returns
  // false.
  PWSTR folder = nullptr;
  std::filesystem::path file;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder)))
    file = std::filesystem::path(folder) / L"Source Quillmark" / L"source-quillmark.ini";
  CoTaskMemFree(folder);
  return file;
}

std::u16string absolute(const std::wstring& path) {
  std::error_code ec;
  // Relative paths resolve against the current directory; when that fails the path is used as it
  // was typed.
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return qm::win32::fromWide((ec ? std::filesystem::path(path) : full).c_str());
}

}  // namespace

// Exit codes: 0 after help or version, 2 for a wrong command line, 1 when the window could not be
// made, else what run() returns.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  qm::keepFreedMemory();
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // Copies the arguments without the program's name, so the array can be freed at once.
  std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);

  std::wstring project, root;
  bool rootGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (arg == L"--help" || arg == L"-h" || arg == L"-?" || arg == L"/?") {
      say(kUsage, false);
      return 0;
    }
    if (arg == L"--version" || arg == L"-v") {
      say(u"source-quillmark " + qm::fromUtf8(QUILLMARK_VERSION) + u"\n", false);
      return 0;
    }
    if (arg == L"--root" || arg.starts_with(L"--root=")) {
      // Tested before the next argument is read below, so `++i` stays inside the list.
      if (arg == L"--root" && i + 1 >= args.size()) {
        say(u"source-quillmark: --root needs a folder\n", true);
        return 2;
      }
      // The seven characters dropped are "--root=". In the form with a space the next argument is
      // taken whatever it looks like, even one beginning with "-".
      root = arg == L"--root" ? args[++i] : arg.substr(7);
      // Kept apart from `root`, since "--root=" gives an empty text and still counts as given.
      rootGiven = true;
    } else if (arg.starts_with(L"-") && arg != L"-") {
      say(u"source-quillmark: unknown option " + qm::win32::fromWide(arg.c_str()) + u"\n\n" + kUsage, true);
      return 2;
    } else if (!project.empty()) {
      say(u"source-quillmark: give one project file at most\n", true);
      return 2;
    } else {
      project = arg;
    }
  }

  // Has to come before the first window is made, or the process would already have its awareness
  // fixed.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const INITCOMMONCONTROLSEX controls = {sizeof(INITCOMMONCONTROLSEX),
                                         ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The result is kept because only a successful call may be matched by CoUninitialize.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  int code = 0;
  {
    // This block ends before COM is closed. The window is declared last and so destroyed first: it
    // holds references to the dialogs and the settings, and writes its placement to the settings
    // when it is destroyed.
    qm::win32::IniSettings settings(settingsFile());
    qm::win32::SystemDialogs dialogs;
    qm::win32::Win32Window window(dialogs, settings);
    // Set before a project is opened, so that the root already holds for the files openPath()
    // reads.
    if (rootGiven) window.logic().setReadRoot(absolute(root));
    if (!window.create(show)) {
      say(u"source-quillmark: the window could not be made\n", true);
      code = 1;
    } else {
      // Opened once the window is up, so that a message about the file has a window to sit on.
      if (!project.empty()) window.logic().openPath(absolute(project));
      code = window.run();
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
