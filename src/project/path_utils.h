#pragma once
// Small utilities on Windows paths and text files.
#include <string>
#include <string_view>

namespace qm {

enum class PathPart : int { Drive = 0, Folder = 1, BaseName = 2, Extension = 3 };

// One part of a path: drive letter and colon, folder with its leading and trailing
// separator, base name, or extension with its dot; empty text where the path has none.
// "\" separates folders, and on POSIX "/" does too. Raises error 1 for a part outside 0
// to 3 and an overflow error for a path longer than 32,767 characters.
std::u16string splitPath(std::u16string_view path, PathPart part);
std::u16string splitPath(std::u16string_view path, int part);

// True when a directory search for the path (a pattern: wildcards match) finds an
// ordinary file. Never fails.
bool fileExists(std::u16string_view path) noexcept;

// Why a row of a run could not be documented, as far as the file system tells: "a page
// could not be written or the file could not be read" when the file is there, "not an
// ordinary file (a folder, a pipe or a device)", else "file not found".
std::u16string rowFileProblem(std::u16string_view rowText);

// The number of lines of a text file; a last line without a line end counts, an empty
// file has none. Raises the file system's error when the file cannot be read and an
// overflow error past 32,767 lines.
int countLines(std::u16string_view path);

// The longest text, count or position the 16-bit counters hold.
inline constexpr int kMaxInt16 = 32767;

}  // namespace qm
