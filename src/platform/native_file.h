#pragma once
// The operating system's side of the text files: ordinary files opened, read, written and
// closed through the system's own calls (native_file_posix.cpp, native_file_win.cpp).
// Every failure is raised as the file error that names the tool's path text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/paths.h"

namespace qm::native {

// A file descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;
inline constexpr Handle kClosed = -1;

enum class Access {
  Read,     // an existing file
  // Created when missing. An existing file keeps its bytes until they are written over;
  // the writer cuts it at the end of what it wrote (cutHere). Emptying it at once would
  // free its blocks only for the new bytes to take others, and on ext4 it also makes the
  // file's close start writing it to disk, a safeguard meant for files replaced by
  // truncation; a page written over its own first draft would pay that every time.
  Replace,
  // The same for a file that is most likely not there yet: it is made new first, and
  // then nothing about it needs asking; only when it is there is it opened as Replace
  // opens it.
  Create,
};

// What the system tells of a file just opened.
struct FileInfo {
  FileId id;
  std::uint64_t size = 0;
  // True when opening for writing made the file: it is new, empty and ordinary, and its
  // identity was not asked for (id is not set).
  bool created = false;
  // True when the name to write to is a symbolic link or a file with more than one hard
  // link: writing through it would change a file that other names show. Such a name is
  // not opened (the handle is kClosed); replaceName makes it a file of its own.
  bool linked = false;
};

// Opens an ordinary file. A folder, a FIFO, a device or anything else that is not an
// ordinary file is refused at once, without waiting on it. Fills `info` when given. A
// linked name to write to is reported in `info` and left unopened; without `info` it is
// replaced at once (replaceName).
Handle openOrdinary(const NativeString& native, Access access, const std::u16string& path,
                    FileInfo* info = nullptr);

// Removes the name (the link itself, never what it points to) and creates a new empty
// file in its place, exclusively: for a linked name that is to be written.
Handle replaceName(const NativeString& native, const std::u16string& path);

// Reads up to `size` bytes; 0 at the end of the file.
std::size_t readSome(Handle file, char* data, std::size_t size, const std::u16string& path);

// Writes all `size` bytes.
void writeAll(Handle file, const char* data, std::size_t size, const std::u16string& path);

// Ends the file at the current position: whatever lies beyond it, left from before, goes.
void cutHere(Handle file, const std::u16string& path);
// Ends the file after `size` bytes, wherever the position is, which stays.
void cutAt(Handle file, std::uint64_t size, const std::u16string& path);

// Closes the file and reports a failure the system noticed only now.
void close(Handle file, const std::u16string& path);
void closeQuietly(Handle& file) noexcept;

// The identity of the open file, as fileIdentity gives it for its path.
std::optional<FileId> identity(Handle file) noexcept;

// The size of the open file, 0 when unknown.
std::uint64_t size(Handle file) noexcept;

}  // namespace qm::native
