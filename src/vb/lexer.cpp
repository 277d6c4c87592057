#include "vb/lexer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qm::vb {

namespace {

// The reserved and statement words, in lower case and sorted, so that a word is looked up
// by binary search without building a string. "Attribute" is a keyword only at the start
// of a line and is handled apart.
constexpr std::array<std::string_view, 122> kKeywords = {
    "addressof", "alias", "and", "any", "append", "as", "base", "binary", "boolean", "byref",
    "byte", "byval", "call", "case", "close", "compare", "const", "currency", "date", "decimal",
    "declare", "defbool", "defbyte", "defcur", "defdate", "defdbl", "defdec", "defint", "deflng",
    "defobj", "defsng", "defstr", "defvar", "dim", "do", "double", "each", "else", "elseif",
    "empty", "end", "enum", "eqv", "erase", "error", "event", "exit", "explicit", "false", "for",
    "friend", "function", "get", "global", "gosub", "goto", "if", "imp", "implements", "in",
    "input", "integer", "is", "let", "lib", "like", "line", "lock", "long", "loop", "lset", "me",
    "mod", "new", "next", "not", "nothing", "null", "object", "on", "open", "option", "optional",
    "or", "output", "paramarray", "preserve", "print", "private", "property", "public", "put",
    "raiseevent", "random", "redim", "rem", "resume", "return", "rset", "seek", "select", "set",
    "single", "static", "step", "stop", "string", "sub", "then", "to", "true", "type", "typeof",
    "unlock", "until", "variant", "wend", "while", "with", "withevents", "write", "xor",
};

constexpr bool sortedTable() {
  for (std::size_t i = 1; i < kKeywords.size(); ++i) {
    if (!(kKeywords[i - 1] < kKeywords[i])) return false;
  }
  return true;
}

inline bool isBlank(unsigned char c) noexcept { return c == ' ' || c == '\t'; }
inline bool isDigit(unsigned char c) noexcept { return c >= '0' && c <= '9'; }
inline bool isLetter(unsigned char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}
inline bool isWordChar(unsigned char c) noexcept { return isLetter(c) || isDigit(c) || c == '_'; }
inline bool isHexDigit(unsigned char c) noexcept {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True when the text between two "#" on a line reads as a date or a time, as the editor
// writes them: digits with "/", "-", ":", "." or "," between them and blanks, and the
// letters of AM/PM only.
bool looksLikeDate(std::string_view s) noexcept {
  if (s.empty() || !isDigit(static_cast<unsigned char>(s[0]))) return false;
  bool separator = false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (isDigit(c) || c == ' ') continue;
    if (c == '/' || c == '-' || c == ':') {
      separator = true;
      continue;
    }
    if (c == '.' || c == ',') continue;
    const char l = lowerByte(ch);
    if (l == 'a' || l == 'p' || l == 'm') continue;
    return false;
  }
  return separator;
}

// True when line[pos] is "_" ending the physical line: a blank (or nothing) before it and
// only blanks after it.
bool isContinuationAt(std::string_view line, std::size_t pos) noexcept {
  if (line[pos] != '_') return false;
  if (pos > 0 && !isBlank(static_cast<unsigned char>(line[pos - 1]))) return false;
  for (std::size_t k = pos + 1; k < line.size(); ++k) {
    if (!isBlank(static_cast<unsigned char>(line[k]))) return false;
  }
  return true;
}

// True when a comment running to the end of `line` ends in " _", so that the next
// physical line goes on with it.
bool commentContinues(std::string_view line) noexcept {
  std::size_t end = line.size();
  while (end > 0 && isBlank(static_cast<unsigned char>(line[end - 1]))) --end;
  return end >= 2 && line[end - 1] == '_' && isBlank(static_cast<unsigned char>(line[end - 2]));
}

}  // namespace

static_assert(sortedTable(), "the keyword table must stay sorted");

// For each length, the first letters that a keyword of that length has, one bit a letter:
// most names of a program are told apart from every keyword by these two alone.
constexpr std::size_t kLongest = 12;
constexpr std::array<std::uint32_t, kLongest + 1> kFirstLetters = [] {
  std::array<std::uint32_t, kLongest + 1> letters{};
  for (std::string_view k : kKeywords) letters[k.size()] |= 1u << (k[0] - 'a');
  return letters;
}();

// Where the keywords of each first letter start in the table, the sorted table holding them
// side by side: a word is compared with those of its letter alone, and with no other
// length than its own.
constexpr std::array<std::size_t, 27> kLetterStart = [] {
  std::array<std::size_t, 27> start{};
  std::size_t k = 0;
  for (std::size_t c = 0; c < 26; ++c) {
    start[c] = k;
    while (k < kKeywords.size() && static_cast<std::size_t>(kKeywords[k][0] - 'a') == c) ++k;
  }
  start[26] = kKeywords.size();
  return start;
}();

bool isKeyword(std::string_view word) noexcept {
  if (word.empty() || word.size() > kLongest) return false;
  const char first = lowerByte(word[0]);
  if (first < 'a' || first > 'z' || !(kFirstLetters[word.size()] >> (first - 'a') & 1u))
    return false;
  std::array<char, kLongest> buffer{};
  for (std::size_t i = 0; i < word.size(); ++i) buffer[i] = lowerByte(word[i]);
  const std::string_view key(buffer.data(), word.size());
  const auto letter = static_cast<std::size_t>(first - 'a');
  for (std::size_t k = kLetterStart[letter]; k < kLetterStart[letter + 1]; ++k)
    if (kKeywords[k] == key) return true;
  return false;
}

LineLexer::LineLexer(std::string_view line, LexState& state) noexcept : line_(line), state_(state) {
  if (!state.inComment) return;
  // The line goes on with the comment of the line above: it is all comment.
  done_ = true;
  pending_ = !line.empty();
  state.inComment = commentContinues(line);
}

bool LineLexer::next(Token& token) {
  if (done_) {
    if (!pending_) return false;
    pending_ = false;
    token = {TokenKind::Comment, line_};
    return true;
  }
  const std::string_view line = line_;
  const std::size_t n = line.size();
  std::size_t i = i_;
  if (i >= n) return false;
  auto at = [&](std::size_t k) -> unsigned char {
    return k < n ? static_cast<unsigned char>(line[k]) : 0;
  };
  auto make = [&](TokenKind kind, std::size_t from, std::size_t to) {
    token = {kind, line.substr(from, to - from)};
    i_ = to;
    if (kind != TokenKind::Blank) {
      previous_ = token;
      hasPrevious_ = true;
    }
    return true;
  };
  // The last token that was not a blank, for the choices that depend on what came before.
  auto previous = [&]() -> const Token* { return hasPrevious_ ? &previous_ : nullptr; };
  auto comment = [&](std::size_t from) {
    done_ = true;
    state_.inComment = commentContinues(line.substr(from));
    return make(TokenKind::Comment, from, n);
  };

  const unsigned char c = at(i);
  const std::size_t start = i;
  if (isBlank(c)) {
    while (i < n && isBlank(at(i))) ++i;
    return make(TokenKind::Blank, start, i);
  }
  if (c == '\'') return comment(start);
  if (c == '"') {
    ++i;
    while (i < n) {
      if (at(i) == '"') {
        if (at(i + 1) == '"') {
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      ++i;
    }
    return make(TokenKind::String, start, i);
  }
  if (isLetter(c) || (c == '_' && isWordChar(at(i + 1)))) {
    while (i < n && isWordChar(at(i))) ++i;
    const std::string_view word = line.substr(start, i - start);
    // A type suffix belongs to the name; "!" followed by a name is the bang operator.
    const unsigned char s = at(i);
    bool suffix = false;
    if (s == '%' || s == '&' || s == '#' || s == '@' || s == '$') {
      suffix = true;
    } else if (s == '!') {
      suffix = !isWordChar(at(i + 1)) && at(i + 1) != '[';
    }
    if (suffix) ++i;
    if (!suffix && equalsNoCase(word, "rem")) return comment(start);
    const Token* before = previous();
    const bool member = before && before->kind == TokenKind::Operator &&
                        (before->text == "." || before->text == "!");
    TokenKind kind = TokenKind::Identifier;
    if (!suffix && !member) {
      if (isKeyword(word) || (before == nullptr && equalsNoCase(word, "attribute"))) {
        kind = TokenKind::Keyword;
      }
    }
    return make(kind, start, i);
  }
  if (isDigit(c) || (c == '.' && isDigit(at(i + 1)) && [&] {
        const Token* before = previous();
        return !before || before->kind == TokenKind::Operator || before->kind == TokenKind::Keyword;
      }())) {
    while (isDigit(at(i))) ++i;
    if (at(i) == '.' && isDigit(at(i + 1))) {
      ++i;
      while (isDigit(at(i))) ++i;
    }
    const char e = lowerByte(static_cast<char>(at(i)));
    if (e == 'e' || e == 'd') {
      std::size_t k = i + 1;
      if (at(k) == '+' || at(k) == '-') ++k;
      if (isDigit(at(k))) {
        while (isDigit(at(k))) ++k;
        i = k;
      }
    }
    const unsigned char s = at(i);
    if (s == '%' || s == '&' || s == '!' || s == '#' || s == '@') ++i;
    return make(TokenKind::Number, start, i);
  }
  if (c == '&' && (lowerByte(static_cast<char>(at(i + 1))) == 'h' ||
                   lowerByte(static_cast<char>(at(i + 1))) == 'o' || isDigit(at(i + 1)))) {
    const char base = lowerByte(static_cast<char>(at(i + 1)));
    std::size_t k = i + (base == 'h' || base == 'o' ? 2 : 1);
    const std::size_t digits = k;
    if (base == 'h') {
      while (isHexDigit(at(k))) ++k;
    } else {
      while (at(k) >= '0' && at(k) <= '7') ++k;
    }
    if (k == digits) return make(TokenKind::Operator, start, start + 1);
    if (at(k) == '&' || at(k) == '%') ++k;
    return make(TokenKind::Number, start, k);
  }
  if (c == '#') {
    const std::size_t close = line.find('#', i + 1);
    if (close != std::string_view::npos && looksLikeDate(line.substr(i + 1, close - i - 1)))
      return make(TokenKind::Number, start, close + 1);
    return make(TokenKind::Operator, start, i + 1);
  }
  if (c == '_' && isContinuationAt(line, i)) return make(TokenKind::Continuation, start, i + 1);
  ++i;
  const unsigned char d = at(i);
  if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') || (c == ':' && d == '=')) {
    ++i;
  }
  return make(TokenKind::Operator, start, i);
}

void lexLine(std::string_view line, LexState& state, std::vector<Token>& out) {
  LineLexer lexer(line, state);
  Token t;
  while (lexer.next(t)) out.push_back(t);
}

std::size_t NoCaseHash::operator()(std::string_view s) const {
  // FNV-1a over the lower-cased bytes.
  std::size_t h = 1469598103934665603ull & static_cast<std::size_t>(-1);
  for (const char c : s) {
    h ^= static_cast<unsigned char>(lowerByte(c));
    h *= static_cast<std::size_t>(1099511628211ull);
  }
  return h;
}

}  // namespace qm::vb
