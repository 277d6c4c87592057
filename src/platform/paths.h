#pragma once
// Paths of the tool are UTF-16 text; the operating system gets native paths. On POSIX a
// "\" in a path is a separator like "/", and a name that does not exist with its exact
// letter case is looked up without regard to case, one component at a time, as it would
// be found on the system the projects come from. On Windows the path is the same UTF-16
// text, drive letters and "\" as they come, and the file system itself finds names in
// any letter case.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The path in the operating system's form, without any lookup.
std::filesystem::path nativePath(std::u16string_view path);
// The same as the system's own string (UTF-8 on POSIX, wide on Windows), made without
// building a path object, for the calls that only hand it to the system.
using NativeString = std::filesystem::path::string_type;
NativeString nativeString(std::u16string_view path);

// Text of a native path, for messages and row texts.
std::u16string pathText(const std::filesystem::path& path);

// The native path of an existing file or folder: the exact name where it exists, else the
// one whose components match without regard to letter case; a path that matches nothing
// is returned as nativePath gives it.
std::filesystem::path resolveExisting(std::u16string_view path);

// The text of a path as the system names it: the exact names where they exist (as
// resolveExisting finds them), and no "a/b/../c" detours. For messages, and to tell
// whether two paths name one file.
inline std::u16string shownPath(std::u16string_view path) {
  return pathText(resolveExisting(path).lexically_normal());
}

// The native path to create or replace a file at: folders are found as by resolveExisting,
// the file name itself is used exactly as given.
std::filesystem::path resolveForWriting(std::u16string_view path);

// True when a directory search for the pattern finds an ordinary file: "*" and "?" match
// as in a directory listing (without regard to case), a pattern ending in a separator
// searches that folder for any file. Folders and other non-regular entries are not
// matched, nor on Windows hidden and system files. Never fails: every error gives false.
bool findsOrdinaryFile(std::u16string_view pattern) noexcept;

// The identity of a file on disk (device and inode; on Windows volume serial number and
// file index), following symbolic links.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};
std::optional<FileId> fileIdentity(const std::filesystem::path& native) noexcept;
std::optional<FileId> fileIdentity(const std::filesystem::path::value_type* native) noexcept;

}  // namespace qm
