/*
 * Takes paths apart by text alone and asks the file system about files. The splitting works on
 * views into the caller's path and copies just the part asked for, while line counting and the row
 * diagnosis go through TextReader and the path lookup of the platform layer.
 */
#include "project/path_utils.h"

#include <filesystem>

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text_file.h"

namespace qm {

namespace {

// On Windows "/" is an ordinary character here, so "src/main.bas" has no folder there; on POSIX
// its folder is "src/".
bool isSeparator(char16_t c) {
#ifdef _WIN32
  return c == u'\\';
#else
  return c == u'\\' || c == u'/';
#endif
}

}  // namespace

std::u16string splitPath(std::u16string_view path, int part) {
  // The range is checked before the cast to PathPart further down, so the switch sees named values
  // only.
  if (part < 0 || part > 3)
    throw Error(err::ApplicationDefined, u"Application-defined or object-defined error");
  if (path.size() > static_cast<size_t>(kMaxInt16)) raiseOverflow();

  std::u16string_view rest = path;
  std::u16string_view drive, folder, baseName, extension;
  if (rest.size() >= 2 && rest[1] == u':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  bool separatorFound = false;
  // Walks back from the end and stops at a separator, so a dot in a folder name is not taken for
  // an extension: "C:\v1.2\readme" has the folder "\v1.2\" and no extension. For "C:\src\main.frm"
  // the dot yields ".frm" and shortens rest to "\src\main"; the separator then yields "main" and
  // leaves "\src\".
  for (size_t p = rest.size(); p >= 1; --p) {
    const char16_t c = rest[p - 1];
    if (c == u'.') {
      if (p < rest.size()) extension = rest.substr(p - 1);
      rest = rest.substr(0, p - 1);
    } else if (isSeparator(c) && p < rest.size()) {
      baseName = rest.substr(p);
      rest = rest.substr(0, p);
      separatorFound = true;
      break;
    }
  }
  // Without a separator the remainder is a name, not a folder: "C:main.frm" gives "C:", "main" and
  // ".frm".
  if (separatorFound)
    folder = rest;
  else
    baseName = rest;

  switch (static_cast<PathPart>(part)) {
    case PathPart::Drive: return std::u16string(drive);
    case PathPart::Folder: return std::u16string(folder);
    case PathPart::BaseName: return std::u16string(baseName);
    case PathPart::Extension: return std::u16string(extension);
  }
  return {};
}

std::u16string splitPath(std::u16string_view path, PathPart part) {
  return splitPath(path, static_cast<int>(part));
}

bool fileExists(std::u16string_view path) noexcept { return findsOrdinaryFile(path); }

int countLines(std::u16string_view path) {
  TextReader reader(path);
  int count = 0;
  while (reader.skipLine()) {
    // Tested before counting, so 32,767 lines pass and one more raises.
    if (count == kMaxInt16)
      raiseOverflow(std::u16string(path) + u" has more than 32767 lines");
    ++count;
  }
  return count;
}

std::u16string rowFileProblem(std::u16string_view rowText) {
  if (fileExists(rowText)) return u"a page could not be written or the file could not be read";
  std::error_code ec;
  // The error_code form returns false when the query fails, which then ends as "file not found".
  if (std::filesystem::exists(resolveExisting(rowText), ec))
    return u"not an ordinary file (a folder, a pipe or a device)";
  return u"file not found";
}

}  // namespace qm
