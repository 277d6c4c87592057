#include "colouring/source_page.h"

#include <exception>
#include <string>
#include <string_view>

#include "colouring/colourer.h"
#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/line_ends.h"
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

// Where the lines from `from` on stop being lines that end in CR LF and are no marker:
// up to there the code is the file's bytes themselves.
std::size_t endOfPlainLines(const char* data, std::size_t n, std::size_t from) noexcept {
  std::size_t p = from;
  while (p < n) {
    const std::size_t end = p + findLineEnd(data + p, n - p);
    if (end + 1 >= n || data[end] != '\r' || data[end + 1] != '\n') break;
    if (isHeaderMarker(std::string_view(data + p, end - p))) break;
    p = end + 2;
  }
  return p;
}

// The lines of the file that belong on the page, each followed by CR LF, as the file's
// bytes: the buffer holds them so. The file is read at once and its lines are taken as
// the line reader takes them (CR LF, LF or CR; a last line without a line end).
std::string readCode(std::u16string_view sourcePath, bool isModule) {
  TextReader reader(sourcePath);
  const std::string_view text = reader.remainingBytes();
  const char* data = text.data();
  const std::size_t n = text.size();
  // One line from `next` on; false when none is left.
  std::size_t next = 0;
  const auto readLine = [&](std::string_view& line) {
    if (next >= n) return false;
    const std::size_t end = next + findLineEnd(data + next, n - next);
    line = std::string_view(data + next, end - next);
    next = afterLineEnd(data, n, end);
    return true;
  };
  bool taking = isModule;
  std::string_view line;
  if (isModule) readLine(line);
  std::string code;
  code.reserve(n + 2);
  for (;;) {
    if (taking) {
      // Lines that end in CR LF go as they stand, as many as follow one another.
      const std::size_t plain = endOfPlainLines(data, n, next);
      code.append(data + next, plain - next);
      next = plain;
    }
    if (!readLine(line)) break;
    if (isHeaderMarker(line)) {
      taking = true;
      // The line after the marker is taken without being tested.
      if (!readLine(line)) break;
    }
    if (taking) {
      code.append(line);
      code.append("\r\n");
    }
  }
  return code;
}

}  // namespace

void writeSourcePage(MainView& view, RichTextBuffer& buffer, const WordLists& lists,
                     ColourSlots& slots, std::u16string_view sourcePath,
                     std::u16string_view pagePath, int row, const InputGuard& inputs) {
  try {
    buffer.setSelColor(kBlack);
    buffer.setText("");
    const bool isModule = toLower(splitPath(sourcePath, PathPart::Extension)) == u".bas";
    if (!fileExists(sourcePath)) {
      view.setFileStatus(row, FileStatus::Error);
      return;
    }
    buffer.setText(readCode(sourcePath, isModule));
    colourSource(buffer, lists);
    buffer.saveFile(pagePath, kRtfFile, inputs);
    buffer.loadFile(pagePath, kPlainTextFile);
    // Written over the RTF draft in the same file.
    TextWriter page(pagePath, inputs, TextWriter::Expect::Existing);
    // The markup and the fragment are both in the page's code page, so that neither is
    // decoded or encoded; the frame goes around the fragment as it is made, and the page
    // is written in one piece.
    std::string bytes(kPageStart);
    convertRtfToHtml(buffer.text(), bytes, slots);
    bytes += kPageEnd;
    page.writeBytes(bytes);
    page.close();
    buffer.setText("");
  } catch (const std::exception& e) {
    // The files are closed by now; the run goes on with the next page.
    view.setFileProblem(row, describe(e));
    view.setFileStatus(row, FileStatus::Error);
  }
}

}  // namespace qm
