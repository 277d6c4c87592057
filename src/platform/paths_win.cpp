#include "platform/paths.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/native_file.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows paths are UTF-16");

std::wstring wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A handle that closes itself.
struct FindHandle {
  HANDLE handle;
  ~FindHandle() {
    if (handle != INVALID_HANDLE_VALUE) ::FindClose(handle);
  }
};

bool isOrdinary(const WIN32_FIND_DATAW& entry) {
  constexpr DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
  return (entry.dwFileAttributes & excluded) == 0;
}

}  // namespace

// Drive letters and "\" stay as they come; the file system finds names in any letter case.
NativeString nativeString(std::u16string_view path) { return wide(path); }

fs::path nativePath(std::u16string_view path) { return fs::path(wide(path)); }

std::u16string pathText(const fs::path& path) {
  const std::wstring& text = path.native();
  return std::u16string(text.begin(), text.end());
}

fs::path resolveExisting(std::u16string_view path) { return nativePath(path); }

fs::path resolveForWriting(std::u16string_view path) { return nativePath(path); }

// The system's own directory search, so that wildcards match exactly as in a listing.
bool findsOrdinaryFile(std::u16string_view pattern) noexcept {
  try {
    if (pattern.empty()) return false;
    std::wstring search = wide(pattern);
    // A folder followed by a separator is a search of that folder for any file.
    if (search.back() == L'\\' || search.back() == L'/') search += L'*';
    // A drive without a medium gives false instead of asking the user to insert one.
    DWORD oldMode = 0;
    ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
    WIN32_FIND_DATAW entry;
    FindHandle find{::FindFirstFileExW(search.c_str(), FindExInfoBasic, &entry,
                                       FindExSearchNameMatch, nullptr, 0)};
    ::SetThreadErrorMode(oldMode, nullptr);
    if (find.handle == INVALID_HANDLE_VALUE) return false;
    do {
      if (isOrdinary(entry)) return true;
    } while (::FindNextFileW(find.handle, &entry));
    return false;
  } catch (...) {
    return false;
  }
}

// Volume serial number and file index: the same for every name and link of one file.
std::optional<FileId> fileIdentity(const fs::path& native) noexcept {
  return fileIdentity(native.c_str());
}

std::optional<FileId> fileIdentity(const fs::path::value_type* native) noexcept {
  if (native[0] == L'\0') return std::nullopt;
  HANDLE file = ::CreateFileW(native, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  auto id = native::identity(reinterpret_cast<native::Handle>(file));
  ::CloseHandle(file);
  return id;
}

}  // namespace qm
