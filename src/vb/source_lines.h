#pragma once
// The lines of a member's text as every reader of it takes them: physical lines split at
// CR LF, LF or CR, the byte order mark of a UTF-8 file left out of the code, and logical
// lines lexed across their " _" continuations. The module parser, the resolver and the
// site's page writer read a text through these, so that they never disagree about where a
// line or a statement is.
#include <cstddef>
#include <string_view>
#include <vector>

#include "vb/lexer.h"

namespace qm::vb {

// The physical lines of a text: each line's start and length without its line end.
// A last line without a line end counts; an empty text has none.
struct LineSpan {
  std::size_t start = 0;
  std::size_t length = 0;
};
std::vector<LineSpan> splitLines(std::string_view text);

class SourceLines {
 public:
  explicit SourceLines(std::string_view text) : text_(text), spans_(splitLines(text)) {}

  std::size_t size() const noexcept { return spans_.size(); }
  std::string_view text() const noexcept { return text_; }
  // Physical line `i` (from 0) as written, a byte order mark included.
  std::string_view raw(std::size_t i) const noexcept {
    return text_.substr(spans_[i].start, spans_[i].length);
  }
  // The same as code: the first line without the byte order mark a UTF-8 file may begin with.
  std::string_view line(std::size_t i) const noexcept {
    const std::string_view l = raw(i);
    return i == 0 && l.starts_with("\xEF\xBB\xBF") ? l.substr(3) : l;
  }
  // Where physical line `i` starts in the text: columns count from there.
  std::size_t start(std::size_t i) const noexcept { return spans_[i].start; }

 private:
  std::string_view text_;
  std::vector<LineSpan> spans_;
};

// Lexes the logical line that starts at physical line `i` (from 0): its physical lines
// joined where one ends in " _". Hands piece(token, line) each token but the
// continuations, in order, with the physical line it is on, and joined(line) where line
// `line` goes on to the next; a comment continued with " _" goes on in `state`. Returns
// the line after the logical line. A template, so that a reader's steps cost no call.
template <class Piece, class Joined>
std::size_t readLogicalLine(const SourceLines& lines, std::size_t i, LexState& state, Piece&& piece,
                            Joined&& joined) {
  while (true) {
    LineLexer lexer(lines.line(i), state);
    bool continues = false;
    for (Token t; lexer.next(t);) {
      if (t.kind == TokenKind::Continuation) {
        continues = true;
        continue;
      }
      piece(t, i);
    }
    ++i;
    if (!continues || i >= lines.size()) return i;
    joined(i - 1);
  }
}

}  // namespace qm::vb
