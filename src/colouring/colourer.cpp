#include "colouring/colourer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text.h"

namespace qm {

namespace {

// How far the colourer looks for the end of a string literal or a comment.
constexpr std::int64_t kSearchBound = 9999999;

// Every character the colourer acts on is ASCII, and every byte above 127 stands for a
// character that is none of them: a word is made of ASCII letters and underscores.
bool isWordByte(char c) noexcept {
  return static_cast<unsigned char>((c | 0x20) - 'a') <= 'z' - 'a' || c == '_';
}

// The position of the first byte from p on that the colourer acts on: a word character,
// a double quote or an apostrophe; or the text's length.
std::size_t skipToInteresting(std::string_view t, std::size_t p) noexcept {
  while (p < t.size() && !isWordByte(t[p]) && t[p] != '"' && t[p] != '\'') ++p;
  return p;
}

// The end of the word that starts at p.
std::size_t endOfWord(std::string_view t, std::size_t p) noexcept {
  while (p < t.size() && isWordByte(t[p])) ++p;
  return p;
}
char lowerWordByte(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Advances the 1-based position i over at most kSearchBound characters up to, not
// including, the next CR LF, and returns how many it passed. When no CR LF comes within
// the bound (past the end of the text none can), the whole bound is passed.
std::int64_t passToLineEnd(std::string_view t, std::int64_t& i) {
  const std::int64_t from = i;
  if (from >= 1 && from <= static_cast<std::int64_t>(t.size())) {
    for (std::size_t p = t.find('\r', static_cast<std::size_t>(from - 1));
         p != std::string_view::npos; p = t.find('\r', p + 1)) {
      if (p + 1 < t.size() && t[p + 1] == '\n') {
        const std::int64_t count = static_cast<std::int64_t>(p) + 1 - from;
        if (count >= kSearchBound) break;
        i = from + count;
        return count;
      }
    }
  }
  i = from + kSearchBound;
  return kSearchBound;
}

std::int32_t selectionValue(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

void applyEntry(RichTextBuffer& buffer, const std::string& entry, std::uint32_t colour) {
  if (entry.empty()) return;
  buffer.setSelColor(colour);
  buffer.setSelText(entry);
}

}  // namespace

// Every replacement keeps the length and lies behind the scan, and the buffer makes a
// replacement of the same length in place: the view of its text stays valid throughout
// and is never read where it changed.
void colourSource(RichTextBuffer& buffer, const WordLists& lists) {
  const std::string_view t = buffer.text();
  const auto n = static_cast<std::int64_t>(t.size());
  constexpr std::size_t longest = WordLists::kLongestEntry;
  // The current word: its length, its start (1-based) and, as far as an entry could be
  // as long, its letters in lower case. A word goes on after a string literal or a
  // comment, so its letters need not stand side by side.
  std::int64_t wordLength = 0;
  std::int64_t wordStart = 0;
  char key[longest + 1];
  std::size_t keyLength = 0;  // how many of the word's letters key holds
  std::string lowered;  // a Rem comment, written back in lower case

  for (std::int64_t i = 1; i <= n; ++i) {
    const char c = t[static_cast<std::size_t>(i - 1)];
    if (isWordByte(c)) {
      if (wordLength == 0) {
        wordStart = i;
        keyLength = 0;
      }
      // The word characters from here on, at once.
      const auto from = static_cast<std::size_t>(i - 1);
      const std::size_t end = endOfWord(t, from);
      for (std::size_t p = from; p < end && keyLength <= longest; ++p)
        key[keyLength++] = lowerWordByte(t[p]);
      const auto length = static_cast<std::int64_t>(end - from);
      wordLength += length;
      i += length - 1;
    } else if (c == '"') {
      // A string literal: go on right after its closing quote. The word, if any, goes on
      // too, as does an apostrophe comment below.
      const std::int64_t limit = std::min(n, i + kSearchBound);
      const std::size_t quote = t.find('"', static_cast<std::size_t>(i));
      const std::int64_t p =
          quote == std::string_view::npos ? n + 1 : static_cast<std::int64_t>(quote) + 1;
      i = p <= limit ? p : i + kSearchBound;
    } else if (c == '\'') {
      buffer.setSelStart(selectionValue(i - 1));
      std::int64_t count = passToLineEnd(t, i);
      buffer.setSelLength(selectionValue(count));
      buffer.setSelColor(kCommentGreen);
    } else if (wordLength > 0) {
      buffer.setSelStart(selectionValue(wordStart - 1));
      buffer.setSelLength(selectionValue(wordLength));
      if (static_cast<std::size_t>(wordLength) <= longest) {
        if (const WordLists::Entry* found = lists.find(std::string_view(key, keyLength))) {
          applyEntry(buffer, found->functionName, kBlack);
          applyEntry(buffer, found->keyword, kKeywordBlue);
        }
      }
      if (wordLength == 3 && std::string_view(key, keyLength) == "rem") {
        // A Rem comment: from the three letters before the character that ended the
        // word to the end of the line, written back in lower case.
        buffer.setSelStart(selectionValue(i - 4));
        std::int64_t rounds = passToLineEnd(t, i);
        buffer.setSelLength(selectionValue(3 + rounds));
        buffer.setSelColor(kCommentGreen);
        lowered.assign(buffer.selText());
        for (char& b : lowered) b = lowerWindows1252(b);
        buffer.setSelText(lowered);
      }
      wordLength = 0;
    }
    if (wordLength == 0 && i < n) {
      // Nothing happens at the characters up to the next one the colourer acts on.
      i = static_cast<std::int64_t>(skipToInteresting(t, static_cast<std::size_t>(i)));
    }
  }
  buffer.setSelStart(0);
}

}  // namespace qm
