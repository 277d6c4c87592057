/*
 * Puts up the shell's file and folder pickers and message boxes and hands paths to the shell. Each
 * picker creates an IFileOpenDialog, adds its flags to the options the dialog already has and ends
 * in show(), where a cancel and a failure both become an empty string. The output folder goes
 * further: a name that is not on disk yet is confirmed through ask(), made, and a failure reported
 * through tell(). The calling thread must have COM initialised before a picker is opened.
 */
#include "win32/dialogs.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <shellapi.h>

#include "win32/wide.h"

namespace qm::win32 {

namespace {

constexpr wchar_t kTitle[] = L"Source Quillmark";

// A COM pointer released at the end of its scope.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (p_) p_->Release();
  }
  // A copy would release the same reference a second time, so a Com stays the one owner of its
  // pointer.
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  // For calls that hand back a new reference. It overwrites the pointer without releasing it, so
  // call it only while the Com is empty.
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// The file-system path of a shell item; empty for one that has none.
std::u16string pathOf(IShellItem* item) {
  PWSTR path = nullptr;
  // Virtual items have no file-system path, and the call fails for them.
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) return {};
  std::u16string text = fromWide(path);
  // The shell allocated the string and leaves it to the caller to free; `text` is filled before
  // that.
  CoTaskMemFree(path);
  return text;
}

// Opens the dialog and returns the chosen item's path; empty when cancelled.
std::u16string show(IFileOpenDialog* dialog, HWND owner) {
  // Show reports a cancel as a failed HRESULT, so one test covers both.
  if (FAILED(dialog->Show(owner))) return {};
  Com<IShellItem> item;
  if (FAILED(dialog->GetResult(item.out()))) return {};
  return pathOf(item.get());
}

// Sets where the dialog starts. An empty folder, or one the shell cannot parse, leaves the dialog
// to choose its own start.
void setFolder(IFileOpenDialog* dialog, const std::u16string& folder) {
  if (folder.empty()) return;
  std::u16string native = folder;
  // The shell's name parser wants backslashes: "C:/work/out" goes in as "C:\work\out".
  for (char16_t& ch : native)
    if (ch == u'/') ch = u'\\';
  Com<IShellItem> item;
  if (SUCCEEDED(SHCreateItemFromParsingName(wide(native), nullptr, IID_PPV_ARGS(item.out()))))
    dialog->SetFolder(item.get());
}

UINT iconOf(window::MessageKind kind) {
  switch (kind) {
    case window::MessageKind::Information: return MB_ICONINFORMATION;
    case window::MessageKind::Warning: return MB_ICONWARNING;
    case window::MessageKind::Error: return MB_ICONERROR;
    case window::MessageKind::Question: return MB_ICONQUESTION;
  }
  return 0;
}

// "C:\work\out" gives "out"; a path without a separator comes back whole, and one ending in a
// separator gives an empty string.
std::u16string lastPart(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::u16string SystemDialogs::openProjectFile(HWND owner) {
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()))))
    return {};
  const COMDLG_FILTERSPEC filters[] = {
      {L"VB6 projects and groups (*.vbp;*.vbg)", L"*.vbp;*.vbg"},
      {L"VB6 projects (*.vbp)", L"*.vbp"},
      {L"VB6 project groups (*.vbg)", L"*.vbg"},
      {L"All files (*.*)", L"*.*"},
  };
  dialog->SetFileTypes(ARRAYSIZE(filters), filters);
  // Filter numbers count from 1, so this picks the entry with both extensions.
  dialog->SetFileTypeIndex(1);
  dialog->SetTitle(L"Open a Project or Group");
  DWORD options = 0;
  dialog->GetOptions(&options);
  // FOS_FORCEFILESYSTEM limits the choice to items with a file-system path, which pathOf needs.
  dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_FORCEFILESYSTEM);
  return show(dialog.get(), owner);
}

std::u16string SystemDialogs::openFolder(HWND owner) {
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()))))
    return {};
  DWORD options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(L"Open a Folder of Projects");
  return show(dialog.get(), owner);
}

std::u16string SystemDialogs::outputFolder(HWND owner, const window::FolderRequest& request) {
  Com<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.out()))))
    return {};
  DWORD options = 0;
  dialog->GetOptions(&options);
  // The folder picker answers with an existing folder, or with a name typed in the box
  // that is not there yet: that one is made once the user agrees.
  dialog->SetOptions((options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM) & ~FOS_PATHMUSTEXIST &
                     ~FOS_FILEMUSTEXIST);
  // After the options, which may give the picker a title of its own.
  dialog->SetTitle(wide(request.title));
  if (request.initial.kind == FolderLocation::Kind::Path) {
    setFolder(dialog.get(), request.initial.path);
  } else if (request.initial.kind == FolderLocation::Kind::SpecialFolder) {
    // A special-folder number (CSIDL): "My Documents", the desktop, ...
    PIDLIST_ABSOLUTE list = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(owner, request.initial.specialFolder, &list)) && list) {
      Com<IShellItem> item;
      if (SUCCEEDED(SHCreateItemFromIDList(list, IID_PPV_ARGS(item.out())))) dialog->SetFolder(item.get());
      // The ID list belongs to this function and is freed whether or not an item came of it.
      CoTaskMemFree(list);
    }
  }
  if (!request.suggestedName.empty()) dialog->SetFileName(wide(request.suggestedName));
  std::u16string chosen = show(dialog.get(), owner);
  if (chosen.empty()) return {};
  const DWORD attributes = GetFileAttributesW(wide(chosen));
  // A name already on disk is settled here: a folder is the answer, a file gives the same empty
  // string as a cancel.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? chosen : std::u16string();
  if (!ask(owner, {.text = u"The folder " + lastPart(chosen) + u" does not exist. Make it?",
                   .details = chosen}))
    return {};
  // Makes missing parent folders too. A folder that appeared since the attribute check counts as
  // made.
  const int made = SHCreateDirectoryExW(owner, wide(chosen), nullptr);
  if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS) {
    tell(owner, window::MessageKind::Error, u"The folder could not be made: " + chosen);
    return {};
  }
  return chosen;
}

void SystemDialogs::tell(HWND owner, window::MessageKind kind, const std::u16string& text) {
  MessageBoxW(owner, wide(text), kTitle, MB_OK | iconOf(kind));
}

bool SystemDialogs::ask(HWND owner, const window::Question& question) {
  std::u16string text = question.text;
  // Long details (a run's problems) are cut: the Problems pane lists them all.
  if (!question.details.empty()) {
    std::u16string details = question.details;
    // Counted in UTF-16 units: 1500 stay whole, 1501 become the first 1500 plus a line break and
    // an ellipsis.
    if (details.size() > 1500) details = details.substr(0, 1500) + u"\n…";
    text += u"\n\n" + details;
  }
  // Unless yes is the default, Enter answers No.
  const UINT flags = MB_YESNO | iconOf(question.kind) | (question.yesByDefault ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
  return MessageBoxW(owner, wide(text), kTitle, flags) == IDYES;
}

bool SystemDialogs::openInShell(HWND owner, const std::u16string& path) {
  std::u16string native = path;
  for (char16_t& ch : native)
    if (ch == u'/') ch = u'\\';
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", wide(native), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecute returns a number dressed as a handle: above 32 is success, lower values are error
  // codes such as 2 for a file not found.
  return result > 32;
}

}  // namespace qm::win32
