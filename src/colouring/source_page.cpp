#include "colouring/source_page.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "colouring/keyword_lists.h"
#include "colouring/rtf_to_html.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"

namespace qm {

namespace {

constexpr std::string_view kPageStart = "<HTML><TITLE>Source Code</TITLE><BODY><PRE>";
constexpr std::string_view kPageEnd = "</PRE></BODY></HTML>\r\n";

// The designer writes its header's last line with False, or with True for a public user
// control; the line is compared as a whole, blanks included. It is tested as the file's
// bytes: only the bytes of ASCII letters lower to ASCII letters, so lowering ASCII alone
// gives what lowering the decoded line gives.
bool isHeaderMarker(std::string_view line) {
  static constexpr std::string_view kFalse = "attribute vb_exposed = false";
  static constexpr std::string_view kTrue = "attribute vb_exposed = true";
  const std::string_view* marker = line.size() == kFalse.size()  ? &kFalse
                                   : line.size() == kTrue.size() ? &kTrue
                                                                 : nullptr;
  if (!marker) return false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    char c = line[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != (*marker)[k]) return false;
  }
  return true;
}

// The lines of the file that belong on the page, each followed by CR LF, as the file's
// bytes: the buffer holds them so.
std::string readCode(std::u16string_view sourcePath, bool isModule) {
  // Read as an input, so that no page written later can replace the source itself.
  TextReader reader(sourcePath, TextReader::Role::Input);
  bool taking = isModule;
  if (isModule) reader.skipLine();
  // Mostly no more than the file's size at open: room for it is made once.
  std::string code;
  code.reserve(
      static_cast<std::size_t>(std::min<std::uint64_t>(reader.sizeAtOpen(), SIZE_MAX / 4)) + 2);
  std::string_view line;
  while (reader.readLineBytes(line)) {
    if (isHeaderMarker(line)) {
      taking = true;
      // The line after the marker is taken without being tested.
      if (!reader.readLineBytes(line)) break;
    }
    if (taking) {
      code.append(line);
      code.append("\r\n");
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
    buffer.setTextBytes(readCode(sourcePath, isModule));
    colourSource(buffer);
    buffer.saveFile(pagePath, kRtfFile);
    buffer.loadFile(pagePath, kPlainTextFile);
    TextWriter page(pagePath);
    // The markup is read as the bytes the buffer loaded, and the fragment comes in the
    // bytes the page holds, so that neither is decoded or encoded; the frame goes around
    // it as it is made, and the page is written in one piece.
    std::string bytes(kPageStart);
    if (const std::optional<std::string_view> markup = buffer.textBytes())
      convertRtfToHtmlEncoded(*markup, bytes);
    else
      bytes += convertRtfToHtmlEncoded(buffer.text());
    bytes += kPageEnd;
    page.writeBytes(bytes);
    page.close();
    buffer.setText(u"");
  } catch (const std::exception&) {
    // The files are closed by now; the run goes on with the next page.
    view.setFileStatus(row, FileStatus::Error);
  }
}

}  // namespace qm
