#include "project/project_reader.h"

#include <algorithm>
#include <optional>

#include "platform/error.h"
#include "platform/setting_lines.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"

namespace qm {

namespace {

// A letter and colon are enough, so "C:Form1.frm" gets no prefix either. An empty value is not
// absolute and yields the bare prefix.
bool isAbsoluteValue(std::u16string_view v) {
  if (v.empty()) return false;
  if (v[0] == u'\\' || v[0] == u'/') return true;
  const char16_t d = v[0];
  return v.size() >= 2 && v[1] == u':' && ((d >= u'A' && d <= u'Z') || (d >= u'a' && d <= u'z'));
}

}  // namespace

// With the prefix "C:\proj\", "Form=Form1.frm" gives "C:\proj\Form1.frm", and "Module=Main;
// ..\lib\Main.bas" gives "C:\proj\..\lib\Main.bas"; the ".." is not resolved here.
std::u16string projectRowText(std::u16string_view prefix, std::u16string_view line,
                              std::u16string_view value) {
  std::u16string_view filePart = value;
  // The whole line is searched, not just the value; text after the first semicolon replaces the
  // value altogether.
  const size_t semicolon = line.find(u';');
  if (semicolon != std::u16string_view::npos) {
    // The file name begins after the semicolon and the blanks that follow it.
    size_t start = semicolon + 1;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t')) ++start;
    filePart = line.substr(std::min(start, line.size()));
  }
  std::u16string row;
  if (!isAbsoluteValue(filePart)) row = prefix;
  row += filePart;
#ifndef _WIN32
  // Covers the prefix as well as the file part, so that the row is a usable POSIX path.
  std::replace(row.begin(), row.end(), u'\\', u'/');
#endif
  return row;
}

bool readProject(MainView& view, std::u16string_view path, ProjectState& state) {
  // Every name line extends the caption. The caption is built here and set once at the end,
  // on the failure path too, so that a project of many long name lines takes time in
  // proportion to its size instead of copying the growing caption at every line.
  std::optional<std::u16string> caption;
  state.projectFile = path;
  auto showCaption = [&] {
    if (caption) view.setCaption(*caption);
  };
  try {
    view.setProgressMin(1);
    view.setProgressMax(countLines(path));
    view.setProgressValue(view.progressMin());

    const std::u16string prefix =
        splitPath(path, PathPart::Drive) + splitPath(path, PathPart::Folder);
    view.clearFiles();

    TextReader reader(path);
    int n = 1;
    std::u16string line;
    while (!reader.atEnd()) {
      view.setProgressValue(n);
      view.setStatusText(u"Reading Line " + decimal(n));
      if (n == kMaxInt16) raiseOverflow();
      ++n;
      reader.readLine(line);

      // The key is everything before the first "=", blanks and all, in any case.
      const auto setting = splitSetting(std::u16string_view(line));
      if (!setting) continue;
      const std::u16string key = toLower(setting->key);
      const std::u16string_view value = setting->value;

      if (key == u"form" || key == u"usercontrol" || key == u"module") {
        view.addFile(projectRowText(prefix, line, value));
      } else if (key == u"name") {
        if (value.size() < 2) raiseInvalidArgument();
        state.projectName = std::u16string(value.substr(1, value.size() - 2));
        if (!caption) caption = view.caption();
        *caption += u" - ";
        *caption += state.projectName;
      } else if (key == u"majorver") {
        state.majorVersion = std::u16string(value);
      } else if (key == u"minorver") {
        state.minorVersion = u"." + std::u16string(value);
      }
    }
    reader.close();
    showCaption();

    view.setProgressValue(view.progressMin());
    view.setStatusText(decimal(view.fileCount()) + u" Files in Project");
    return true;
  } catch (const std::exception& e) {
    showCaption();
    view.setProgressValue(view.progressMin());
    view.clearFiles();
    view.showMessage(describe(e));
  }
  return false;
}

}  // namespace qm
