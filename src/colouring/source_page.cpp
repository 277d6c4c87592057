#include "colouring/source_page.h"

#include <exception>
#include <string>

#include "colouring/keyword_lists.h"
#include "colouring/rtf_to_html.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"

namespace qm {

namespace {

constexpr std::u16string_view kPageStart = u"<HTML><TITLE>Source Code</TITLE><BODY><PRE>";
constexpr std::u16string_view kPageEnd = u"</PRE></BODY></HTML>\r\n";

// The designer writes its header's last line with False, or with True for a public user
// control; the line is compared as a whole, blanks included.
bool isHeaderMarker(std::u16string_view line) {
  static constexpr std::u16string_view kFalse = u"attribute vb_exposed = false";
  static constexpr std::u16string_view kTrue = u"attribute vb_exposed = true";
  if (line.size() != kFalse.size() && line.size() != kTrue.size()) return false;
  std::u16string lower = toLower(line);
  return lower == kFalse || lower == kTrue;
}

// The lines of the file that belong on the page, each followed by CR LF.
std::u16string readCode(std::u16string_view sourcePath, bool isModule) {
  // Read as an input, so that no page written later can replace the source itself.
  TextReader reader(sourcePath, TextReader::Role::Input);
  bool taking = isModule;
  if (isModule) reader.skipLine();
  std::u16string code;
  std::u16string line;
  while (reader.readLine(line)) {
    if (isHeaderMarker(line)) {
      taking = true;
      // The line after the marker is taken without being tested.
      if (!reader.readLine(line)) break;
    }
    if (taking) {
      code += line;
      code += u"\r\n";
    }
  }
  return code;
}

}  // namespace

void writeSourcePage(MainView& view, RichTextBuffer& buffer, std::u16string_view sourcePath,
                     std::u16string_view pagePath, int row) {
  try {
    buffer.setSelColor(kBlack);
    buffer.setText(u"");
    const bool isModule = toLower(splitPath(sourcePath, PathPart::Extension)) == u".bas";
    if (!fileExists(sourcePath)) {
      view.setFileStatus(row, FileStatus::Error);
      return;
    }
    buffer.setText(readCode(sourcePath, isModule));
    colourSource(buffer);
    buffer.saveFile(pagePath, kRtfFile);
    buffer.loadFile(pagePath, kPlainTextFile);
    TextWriter page(pagePath);
    std::u16string html(kPageStart);
    html += convertRtfToHtml(buffer.text());
    html += kPageEnd;
    page.write(html);
    page.close();
    buffer.setText(u"");
  } catch (const std::exception&) {
    // The files are closed by now; the run goes on with the next page.
    view.setFileStatus(row, FileStatus::Error);
  }
}

}  // namespace qm
