#pragma once
// The lexer of Visual Basic 6 source lines. It never changes the text: every token is a
// piece of the line, and the pieces in order make the line again.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qm::vb {

enum class TokenKind : std::uint8_t {
  Blank,        // blanks and tabs
  Identifier,   // letters, digits and "_" (bytes >= 0x80 count as letters), with a type suffix % & ! # @ $
  Keyword,      // a reserved word of the language, any letter case (If, Sub, Dim, ...)
  String,       // "..." with "" inside; an unclosed string runs to the end of the line
  Number,       // 12, 1.5E3, &HFF, &O17, with a suffix; #1/2/2000# dates
  Comment,      // ' or Rem to the end of the line
  Operator,     // punctuation and operators
  Continuation, // the " _" at the end of a physical line (the "_")
};

struct Token {
  TokenKind kind;
  std::string_view text;  // a piece of the line given
};

// The state carried from one physical line to the next: a comment continued with " _"
// goes on as a comment.
struct LexState {
  bool inComment = false;
};

// Splits one physical line (without its line end) into tokens, appending them to `out`.
// Updates `state` for the next line.
void lexLine(std::string_view line, LexState& state, std::vector<Token>& out);

// The same one token at a time, for a reader that needs no more than the token at hand:
// a line of many megabytes then costs no list of its tokens. `state` is the next line's
// once every token is taken; the lexer keeps views of the line and a reference to it.
class LineLexer {
 public:
  LineLexer(std::string_view line, LexState& state) noexcept;
  // The next token into `token`; false at the end of the line.
  bool next(Token& token);

 private:
  std::string_view line_;
  LexState& state_;
  std::size_t i_ = 0;      // where the next token starts
  bool done_ = false;      // a comment ran to the end of the line
  bool pending_ = false;   // the whole line is a comment still to be given
  bool hasPrevious_ = false;
  Token previous_{};       // the last token that was not a blank
};

// True when `word` is a reserved word, compared without regard to case.
bool isKeyword(std::string_view word) noexcept;

// A name without its type suffix ("Name$" and "Name" are one name).
inline std::string_view withoutTypeSuffix(std::string_view name) noexcept {
  if (!name.empty()) {
    const char c = name.back();
    if (c == '%' || c == '&' || c == '!' || c == '#' || c == '@' || c == '$') name.remove_suffix(1);
  }
  return name;
}

// ASCII lower case of one byte.
inline char lowerByte(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII comparison without regard to case. Inline: the resolution compares words at
// every token.
inline bool equalsNoCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

// Case-blind lookup of names without building a string for each: hash tables keyed by
// names as written find them in any letter case, from a view of the text.
struct NoCaseHash {
  using is_transparent = void;
  // Not noexcept on purpose: the standard library's tables then keep each key's hash
  // beside it, instead of hashing the keys they pass again on every look.
  std::size_t operator()(std::string_view s) const;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return equalsNoCase(a, b); }
};

}  // namespace qm::vb
