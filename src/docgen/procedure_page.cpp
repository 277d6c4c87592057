#include "docgen/procedure_page.h"

#include <array>
#include <exception>

#include "docgen/html_text.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"

namespace qm {

namespace {

constexpr std::array<std::u16string_view, 6> kHeaderPhrases = {
    u"private sub",    u"public sub",      u"private function",
    u"public function", u"public property", u"private property",
};

void writePage(std::u16string_view sourcePath, std::u16string_view pagePath, int row,
               MainView& view) {
  const std::u16string heading =
      splitPath(sourcePath, PathPart::BaseName) + splitPath(sourcePath, PathPart::Extension);
  if (!fileExists(sourcePath)) {
    // A page left by an earlier run stays as it was.
    view.setFileStatus(row, FileStatus::Error);
    return;
  }
  TextReader source(sourcePath);
  TextWriter page(pagePath);

  page.writeItem(u"<HTML><HEAD><TITLE>" + escapeHtml(projectState().projectName) +
                 u"</TITLE></HEAD>");
  page.writeItem(
      u"<BODY BGCOLOR=\"#FFFFFF\" Text=\"#000000\" LINK=\"#0000FF\" VLINK=\"#000099\" "
      u"ALINK=\"#00FF00\">");
  page.writeItem(u"</FONT><B><FONT SIZE=5 COLOR=\"#008080\">" + escapeHtml(heading) +
                 u"</B></FONT><FONT SIZE=2>");
  page.writeItem(u"<BR><BR><HR><BR>");

  std::u16string line;
  while (source.readLine(line)) {
    if (!isProcedureHeader(line)) continue;
    page.writeItem(u"<br><FONT SIZE=3 COLOR=\"#008080\">" + escapeHtml(line) +
                   u"</B></FONT><br>");
    // The comment run: lines that begin with the apostrophe itself. The first line that
    // does not ends the run and is neither written nor tested as a header.
    while (source.readLine(line) && !line.empty() && line.front() == u'\'')
      page.writeItem(escapeHtml(std::u16string_view(line).substr(1)) + u"<br>");
  }

  page.writeItem(u"<BR></FONT></BODY></HTML>");
  page.close();
}

}  // namespace

bool isProcedureHeader(std::u16string_view line) {
  const std::u16string lowered = toLower(line);
  for (std::u16string_view phrase : kHeaderPhrases)
    if (lowered.find(phrase) != std::u16string::npos) return true;
  return false;
}

void writeProcedurePage(MainView& view, std::u16string_view sourcePath, std::u16string_view pagePath,
                        int row) {
  // Both files are closed by their destructors on the way out of writePage.
  try {
    writePage(sourcePath, pagePath, row, view);
  } catch (const std::exception&) {
    view.setFileStatus(row, FileStatus::Error);
  }
}

}  // namespace qm
