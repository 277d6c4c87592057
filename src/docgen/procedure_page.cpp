#include "docgen/procedure_page.h"

#include <exception>
#include <string>
#include <string_view>

#include "platform/html_escape.h"
#include "platform/byte_scan.h"
#include "platform/error.h"
#include "platform/line_ends.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"

namespace qm {

namespace {

// The header phrases are "private" or "public", a blank, and "sub", "function" or
// "property". They are searched without building a lowered copy of the line: the only
// characters that lower to an ASCII letter are that letter in either case, and the only
// one that stays a blank is the blank, so comparing ASCII letters without regard to case
// and the blank exactly finds what a search in the lowered line finds. That holds for
// the bytes of a line in Windows-1252 as for its decoded characters.
unsigned unitOf(char c) noexcept { return static_cast<unsigned char>(c); }

// True when `word` (lower-case letters and blanks) stands at position k of the line.
bool wordAt(const char* line, std::size_t n, std::size_t k, std::string_view word) noexcept {
  if (n - k < word.size()) return false;
  for (std::size_t j = 0; j < word.size(); ++j) {
    const unsigned c = unitOf(line[k + j]);
    if (word[j] == ' ' ? c != ' ' : (c | 0x20) != static_cast<unsigned char>(word[j])) return false;
  }
  return true;
}

// True when a phrase starts at k, which holds "p" or "P".
bool phraseAt(const char* line, std::size_t n, std::size_t k) noexcept {
  std::size_t rest;
  if (wordAt(line, n, k + 1, "rivate "))
    rest = k + 8;
  else if (wordAt(line, n, k + 1, "ublic "))
    rest = k + 7;
  else
    return false;
  return wordAt(line, n, rest, "sub") || wordAt(line, n, rest, "function") ||
         wordAt(line, n, rest, "property");
}

// The shortest phrase, "public sub", has ten characters.
constexpr std::size_t kShortestPhrase = 10;

// The position of the first phrase in the bytes text[from, n), or n. A phrase holds no
// line end, so the first one found in the text lies in the first line that holds one:
// the lines in between need not be looked at one by one. The places of "p" and "P" are
// found sixteen at a time where the processor has the instructions for it.
std::size_t findHeaderPhrase(const char* text, std::size_t n, std::size_t from) noexcept {
  for (std::size_t k = findAnyOf<'p', 'P'>(text, from, n); k + kShortestPhrase <= n;
       k = findAnyOf<'p', 'P'>(text, k + 1, n))
    if (phraseAt(text, n, k)) return k;
  return n;
}

void writePage(std::u16string_view projectName, std::u16string_view sourcePath,
               std::u16string_view pagePath, int row, MainView& view, const InputGuard& inputs) {
  const std::u16string heading =
      splitPath(sourcePath, PathPart::BaseName) + splitPath(sourcePath, PathPart::Extension);
  if (!fileExists(sourcePath)) {
    // A page left by an earlier run stays as it was.
    view.setFileStatus(row, FileStatus::Error);
    return;
  }
  TextReader source(sourcePath);
  TextWriter page(pagePath, inputs);

  page.writeItem(u"<HTML><HEAD><TITLE>" + escapeHtml(projectName) +
                 u"</TITLE></HEAD>");
  page.writeItem(
      u"<BODY BGCOLOR=\"#FFFFFF\" Text=\"#000000\" LINK=\"#0000FF\" VLINK=\"#000099\" "
      u"ALINK=\"#00FF00\">");
  page.writeItem(u"</FONT><B><FONT SIZE=5 COLOR=\"#008080\">" + escapeHtml(heading) +
                 u"</B></FONT><FONT SIZE=2>");
  page.writeItem(u"<BR><BR><HR><BR>");

  // The source is read at once and its lines are taken as the line reader takes them
  // (CR LF, LF or CR; a last line without a line end). They are tested and written as the
  // file's bytes, which are the page's bytes for them: they are never decoded.
  const std::string_view text = source.remainingBytes();
  const char* data = text.data();
  const std::size_t n = text.size();
  const auto lineEndFrom = [&](std::size_t from) {
    return from + findLineEnd(data + from, n - from);
  };
  std::string item;
  std::size_t next = 0;  // where the next line starts; n when none is left
  while (next < n) {
    // The next header line is the line of the next phrase.
    const std::size_t phrase = findHeaderPhrase(data, n, next);
    if (phrase == n) break;
    std::size_t start = phrase;
    while (start > next && data[start - 1] != '\r' && data[start - 1] != '\n') --start;
    std::size_t end = lineEndFrom(phrase);
    item.assign("<br><FONT SIZE=3 COLOR=\"#008080\">");
    appendEscapedHtml(text.substr(start, end - start), item);
    item.append("</B></FONT><br>\r\n");
    page.writeBytes(item);
    next = afterLineEnd(data, n, end);
    // The comment run: lines that begin with the apostrophe itself. The first line that
    // does not ends the run and is neither written nor tested as a header.
    while (next < n) {
      start = next;
      end = lineEndFrom(start);
      next = afterLineEnd(data, n, end);
      if (end == start || data[start] != '\'') break;
      item.clear();
      appendEscapedHtml(text.substr(start + 1, end - start - 1), item);
      item.append("<br>\r\n");
      page.writeBytes(item);
    }
  }

  page.writeItem(u"<BR></FONT></BODY></HTML>");
  page.close();
}

}  // namespace

bool isProcedureHeader(std::string_view line) {
  return findHeaderPhrase(line.data(), line.size(), 0) != line.size();
}

void writeProcedurePage(MainView& view, std::u16string_view projectName,
                        std::u16string_view sourcePath, std::u16string_view pagePath, int row,
                        const InputGuard& inputs) {
  // Both files are closed by their destructors on the way out of writePage.
  try {
    writePage(projectName, sourcePath, pagePath, row, view, inputs);
  } catch (const std::exception& e) {
    view.setFileProblem(row, describe(e));
    view.setFileStatus(row, FileStatus::Error);
  }
}

}  // namespace qm
