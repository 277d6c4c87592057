#include "platform/native_file.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "platform/error.h"
#include "platform/text.h"

namespace qm::native {

namespace {

HANDLE handleOf(Handle file) { return reinterpret_cast<HANDLE>(file); }

// The system's own text of an error code, without its final line end.
std::u16string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string message;
  if (n > 0 && text) message.assign(text, text + n);
  if (text) ::LocalFree(text);
  while (!message.empty() && (message.back() == u'\r' || message.back() == u'\n' ||
                              message.back() == u' ' || message.back() == u'.'))
    message.pop_back();
  if (message.empty()) message = u"error " + decimal(code);
  return message;
}

// The same numbers and descriptions as the POSIX side gives for the same causes.
[[noreturn]] void raiseWindowsError(DWORD code, const std::u16string& path) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      throw Error(err::FileNotFound, u"File not found: " + path);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      throw Error(err::PathNotFound, u"Path not found: " + path);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      throw Error(err::PermissionDenied, u"Permission denied: " + path);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      throw Error(err::DiskFull, u"Disk full: " + path);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      throw Error(err::BadFileName, u"Bad file name or number: " + path);
    case ERROR_CANT_RESOLVE_FILENAME:
      throw Error(err::PathNotFound, u"Path not found: " + path + u" (too many symbolic links)");
    default:
      throw Error(err::DeviceIO, u"Device I/O error: " + path + u" (" + systemMessage(code) + u")");
  }
}

[[noreturn]] void raiseNotOrdinary(const std::u16string& path) {
  throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is not an ordinary file");
}

[[noreturn]] void raiseFolder(const std::u16string& path) {
  throw Error(err::PathFileAccess, u"Path/File access error: " + path + u" is a folder");
}

bool isFolder(const std::filesystem::path& native) {
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True when the name itself is a symbolic link or another reparse point.
bool isLink(const std::filesystem::path& native) {
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace

Handle replaceName(const NativeString& native, const std::u16string& path) {
  // A link to a folder is removed as a folder is, which removes the link alone.
  const DWORD attributes = ::GetFileAttributesW(native.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ::RemoveDirectoryW(native.c_str())
                                                                 : ::DeleteFileW(native.c_str());
    if (!removed) raiseWindowsError(::GetLastError(), path);
  }
  HANDLE file = ::CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) raiseWindowsError(::GetLastError(), path);
  return reinterpret_cast<Handle>(file);
}

Handle openOrdinary(const NativeString& native, Access access, const std::u16string& path,
                    FileInfo* info) {
  // Readers let other programs go on reading and writing, as on POSIX; a writer lets
  // them read. A writer's file is cut to what it wrote when it is done (cutHere).
  // Create opens as Replace does: the identity comes with the open's answer anyway.
  const bool read = access == Access::Read;
  DWORD oldMode = 0;
  ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
  // A name to write to is opened itself when it is a link, not what it points to.
  HANDLE file = ::CreateFileW(
      native.c_str(), read ? GENERIC_READ : GENERIC_WRITE,
      read ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_DELETE,
      nullptr, read ? OPEN_EXISTING : OPEN_ALWAYS,
      read ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  const DWORD openError = ::GetLastError();
  ::SetThreadErrorMode(oldMode, nullptr);
  const auto linked = [&]() -> Handle {
    if (!info) return replaceName(native, path);
    *info = FileInfo{FileId{}, 0, false, true};
    return kClosed;
  };
  if (file == INVALID_HANDLE_VALUE) {
    // A link to a folder cannot be opened as a file.
    if (!read && isLink(native)) return linked();
    // Opening a folder as a file is refused as an access error; say what it is.
    if (isFolder(native)) raiseFolder(path);
    raiseWindowsError(openError, path);
  }
  // Devices (NUL, CON, COM1, ...) and pipes answer to file names too.
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    raiseNotOrdinary(path);
  }
  BY_HANDLE_FILE_INFORMATION details;
  if (!::GetFileInformationByHandle(file, &details)) {
    const DWORD e = ::GetLastError();
    ::CloseHandle(file);
    raiseWindowsError(e, path);
  }
  if (!read && ((details.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                details.nNumberOfLinks > 1)) {
    ::CloseHandle(file);
    return linked();
  }
  if (details.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    ::CloseHandle(file);
    raiseFolder(path);
  }
  if (info) {
    info->id = FileId{details.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(details.nFileIndexHigh) << 32) | details.nFileIndexLow};
    info->size = (static_cast<std::uint64_t>(details.nFileSizeHigh) << 32) | details.nFileSizeLow;
  }
  return reinterpret_cast<Handle>(file);
}

std::size_t readSome(Handle file, char* data, std::size_t size, const std::u16string& path) {
  DWORD n = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(handleOf(file), data, want, &n, nullptr)) {
    const DWORD e = ::GetLastError();
    if (e == ERROR_HANDLE_EOF || e == ERROR_BROKEN_PIPE) return 0;
    raiseWindowsError(e, path);
  }
  return n;
}

void writeAll(Handle file, const char* data, std::size_t size, const std::u16string& path) {
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::WriteFile(handleOf(file), data + done, want, &n, nullptr))
      raiseWindowsError(::GetLastError(), path);
    if (n == 0) raiseWindowsError(ERROR_DISK_FULL, path);
    done += n;
  }
}

void cutHere(Handle file, const std::u16string& path) {
  if (!::SetEndOfFile(handleOf(file))) raiseWindowsError(::GetLastError(), path);
}

// The end is set where it is given; the file pointer stays where it is.
void cutAt(Handle file, std::uint64_t size, const std::u16string& path) {
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end))
    raiseWindowsError(::GetLastError(), path);
}

void close(Handle file, const std::u16string& path) {
  if (!::CloseHandle(handleOf(file))) raiseWindowsError(::GetLastError(), path);
}

void closeQuietly(Handle& file) noexcept {
  if (file != kClosed) ::CloseHandle(handleOf(file));
  file = kClosed;
}

std::optional<FileId> identity(Handle file) noexcept {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handleOf(file), &info)) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::uint64_t size(Handle file) noexcept {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handleOf(file), &size) || size.QuadPart < 0) return 0;
  return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace qm::native
