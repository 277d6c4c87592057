#include "vb/module_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "vb/lexer.h"

namespace qm::vb {

namespace {

// Controls nested deeper than this are not kept (their lines are still read), so that a
// hostile header cannot make the tree, and every walk over it, arbitrarily deep.
constexpr std::size_t kMaxControlDepth = 100;

inline bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }
// A byte of a word: letters, digits and "_", bytes >= 0x80 counting as letters.
inline bool isWordByte(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
         u >= 0x80;
}

std::string_view trim(std::string_view s) noexcept {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view firstWord(std::string_view s) noexcept {
  std::size_t k = 0;
  while (k < s.size() && !isBlank(s[k])) ++k;
  return s.substr(0, k);
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) noexcept {
  return s.size() >= prefix.size() && equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// A value with its trailing comment cut off: the first "'" outside a string.
std::string_view withoutComment(std::string_view s) noexcept {
  bool inString = false;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '"') inString = !inString;
    if (s[k] == '\'' && !inString) return trim(s.substr(0, k));
  }
  return trim(s);
}

// A "..." value without its quotes and with "" as one quote; anything else as written.
std::string unquote(std::string_view s) {
  if (s.size() < 2 || s.front() != '"') return std::string(s);
  std::string out;
  std::size_t k = 1;
  while (k < s.size()) {
    if (s[k] == '"') {
      if (k + 1 < s.size() && s[k + 1] == '"') {
        out += '"';
        k += 2;
        continue;
      }
      if (k + 1 == s.size()) return out;
      break;  // something follows the closing quote: keep the value as written
    }
    out += s[k++];
  }
  return k >= s.size() ? out : std::string(s);
}

// The file of a value stored outside the header, "NAME.frx":HEX or $"NAME.frx":HEX (the
// "$" for a text that may hold line breaks): "NAME.frx"; "" for any other value.
std::string storedIn(std::string_view value) {
  if (value.starts_with('$')) value.remove_prefix(1);
  if (value.size() < 4 || value.front() != '"') return {};
  const std::size_t close = value.find('"', 1);
  if (close == std::string_view::npos || close + 1 >= value.size() || value[close + 1] != ':') return {};
  const std::string_view offset = value.substr(close + 2);
  const auto isHex = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  };
  if (offset.empty() || !std::all_of(offset.begin(), offset.end(), isHex)) return {};
  const std::string_view file = value.substr(1, close - 1);
  return file.empty() ? std::string() : std::string(file);
}

// A header line "Key = value": the key is one word (it may hold dots, brackets and a
// leading "_"), the value what follows the "=".
bool splitProperty(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = trim(line.substr(0, eq));
  if (key.empty()) return false;
  for (const char c : key) {
    if (isBlank(c) || c == '"' || c == '\'') return false;
  }
  value = trim(line.substr(eq + 1));
  return true;
}

const char* procedureWord(DeclKind kind) {
  switch (kind) {
    case DeclKind::Function: return "Function";
    case DeclKind::PropertyGet:
    case DeclKind::PropertyLet:
    case DeclKind::PropertySet: return "Property";
    case DeclKind::Enum: return "Enum";
    case DeclKind::Type: return "Type";
    default: return "Sub";
  }
}

// The documentation text of a comment: without its "'" or "Rem" and one blank after it.
std::string docText(std::string_view comment) {
  if (!comment.empty() && comment.front() == '\'') {
    comment.remove_prefix(1);
  } else if (startsWithNoCase(comment, "rem")) {
    comment.remove_prefix(3);
  } else {
    comment = trim(comment);  // a line that goes on with the comment of the line above
  }
  if (!comment.empty() && isBlank(comment.front())) comment.remove_prefix(1);
  while (!comment.empty() && isBlank(comment.back())) comment.remove_suffix(1);
  return std::string(comment);
}

struct Logical {
  std::size_t first = 0, last = 0;  // physical lines, from 0
  std::vector<Token> code;           // without comment and continuations; pieces joined by " "
  std::vector<std::size_t> words;    // indices in `code` of the tokens that are not blanks
  std::string_view comment;          // the comment of its last physical line, if any
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), lines_(text) {}

  Module run() {
    m_.lineCount = static_cast<int>(lines_.size());
    // Said once, before the notes of the lines: a reader then knows why the rest is odd.
    if (text_.empty()) {
      m_.problems.push_back("the file is empty");
    } else if (std::memchr(text_.data(), '\0', text_.size())) {
      m_.problems.push_back(
          "the file holds NUL bytes: it looks like a binary file, not source text");
    }
    std::size_t i = header();
    m_.codeFirstLine = static_cast<int>(i) + 1;
    while (i < lines_.size()) i = step(i);
    finish();
    return std::move(m_);
  }

 private:
  // A physical line; the first without the byte order mark a UTF-8 file may begin with.
  std::string_view line(std::size_t i) const { return lines_.line(i); }
  static std::string number(std::size_t i) { return std::to_string(i + 1); }
  void problem(std::size_t i, const std::string& what) {
    m_.problems.push_back("line " + number(i) + ": " + what);
  }

  // ---- the designer or class header -------------------------------------------------

  // Reads the header, if the text has one; returns the first line after it.
  std::size_t header() {
    if (lines_.size() == 0) return 0;
    const std::string_view first = trim(line(0));
    if (!equalsNoCase(firstWord(first), "version")) return 0;
    m_.headerLastLine = 1;
    const bool isClass = first.size() >= 5 && equalsNoCase(first.substr(first.size() - 5), "class");
    return isClass ? classHeader() : designerHeader();
  }

  // VERSION 1.0 CLASS / BEGIN / settings / END: the settings become attributes.
  std::size_t classHeader() {
    std::size_t i = 1;
    while (i < lines_.size() && trim(line(i)).empty()) ++i;
    if (i >= lines_.size() || !equalsNoCase(trim(line(i)), "begin")) return 1;
    const std::size_t begin = i;
    for (++i; i < lines_.size(); ++i) {
      const std::string_view l = trim(line(i));
      if (l.empty()) continue;
      if (equalsNoCase(l, "end")) {
        m_.headerLastLine = static_cast<int>(i) + 1;
        return i + 1;
      }
      std::string_view key, value;
      if (!splitProperty(l, key, value)) break;
      m_.attributes.push_back(
          {std::string(key), unquote(withoutComment(value)), static_cast<int>(i) + 1});
    }
    problem(begin, "BEGIN without END");
    m_.headerLastLine = static_cast<int>(i);
    return i;
  }

  // VERSION 5.00, Object lines and the Begin ... End tree of controls.
  std::size_t designerHeader() {
    std::vector<Control> open;  // the controls whose End is still to come
    std::size_t skipped = 0;    // Begin lines deeper than kMaxControlDepth still open
    int propertyDepth = 0;
    std::vector<bool> captionOf;  // whether each open control has its Caption already
    auto close = [&](std::size_t at) {
      Control done = std::move(open.back());
      open.pop_back();
      captionOf.pop_back();
      if (!open.empty()) {
        open.back().children.push_back(std::move(done));
      } else {
        m_.root = std::move(done);
        m_.headerLastLine = static_cast<int>(at) + 1;
      }
    };
    std::size_t i = 1;
    for (; i < lines_.size(); ++i) {
      const std::string_view l = trim(line(i));
      if (l.empty() || l.front() == '\'') continue;
      const std::string_view word = firstWord(l);
      if (equalsNoCase(word, "begin")) {
        if (open.size() >= kMaxControlDepth) {
          if (m_.deepControls.empty())
            problem(i, "controls nested deeper than " + std::to_string(kMaxControlDepth) +
                           " levels are left out of the control tree");
          const std::string_view rest = trim(l.substr(word.size()));
          m_.deepControls.emplace_back(trim(rest.substr(firstWord(rest).size())));
          ++skipped;
          continue;
        }
        const std::string_view rest = trim(l.substr(word.size()));
        const std::string_view type = firstWord(rest);
        Control c;
        c.type = std::string(type);
        c.name = std::string(trim(rest.substr(type.size())));
        c.line = static_cast<int>(i) + 1;
        open.push_back(std::move(c));
        captionOf.push_back(false);
        continue;
      }
      if (equalsNoCase(word, "beginproperty")) {
        ++propertyDepth;
        continue;
      }
      if (equalsNoCase(word, "endproperty")) {
        if (propertyDepth > 0) --propertyDepth;
        continue;
      }
      if (equalsNoCase(l, "end")) {
        if (skipped > 0) {
          --skipped;
          continue;
        }
        if (open.empty()) break;  // left to the code, which notes it
        close(i);
        propertyDepth = 0;
        if (open.empty()) return i + 1;
        continue;
      }
      std::string_view key, value;
      if (!splitProperty(l, key, value)) break;
      if (open.empty()) {
        if (equalsNoCase(key, "object")) objectLine(value, i);
        continue;
      }
      if (propertyDepth > 0 || skipped > 0) continue;
      Control& c = open.back();
      // A value from the .frx ("Form1.frx":0000, $"Form1.frx":0000) gives no caption but
      // the file that holds it, which is not read.
      const bool isCaption = equalsNoCase(key, "caption");
      if (isCaption || (equalsNoCase(key, "text") && !captionOf.back())) {
        c.captionFile = storedIn(value);
        c.caption = c.captionFile.empty() && value.starts_with('"') ? unquote(value) : std::string();
        if (isCaption) captionOf.back() = true;
      } else if (equalsNoCase(key, "index")) {
        int index = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (ec == std::errc() && end == value.data() + value.size()) c.index = index;
      }
    }
    // The header ends without its last End: what follows is read as code.
    for (const Control& c : open) {
      problem(static_cast<std::size_t>(c.line - 1), "Begin without End");
    }
    while (!open.empty()) close(i - 1);
    m_.headerLastLine = static_cast<int>(i);
    return i;
  }

  void objectLine(std::string_view value, std::size_t i) {
    ObjectLine o;
    o.line = static_cast<int>(i) + 1;
    std::string_view left = value, right;
    const std::size_t semi = value.find(';');
    if (semi != std::string_view::npos) {
      left = trim(value.substr(0, semi));
      right = trim(value.substr(semi + 1));
    }
    const std::string id = unquote(left);
    const std::size_t hash = id.find('#');
    o.guid = id.substr(0, hash);
    if (hash != std::string::npos) {
      const std::size_t next = id.find('#', hash + 1);
      o.version = id.substr(hash + 1, next == std::string::npos ? next : next - hash - 1);
    }
    o.file = unquote(right);
    m_.objects.push_back(std::move(o));
  }

  // ---- the code ---------------------------------------------------------------------

  // True when the line is a plain statement of a procedure's body, told without lexing
  // it: it starts with a word that opens no declaration, and no " _" at its end can
  // carry it, or a comment, onto the next line. Most lines of a module are such lines.
  // Outside a procedure (`moduleLevel`) a line that starts with Dim, Const or Implements
  // declares, and one that starts with "." is lexed; a statement there declares nothing
  // either, and a line of many megabytes is then not held as its tokens.
  static bool plainStatement(std::string_view l, bool moduleLevel) {
    std::size_t k = 0;
    while (k < l.size() && isBlank(l[k])) ++k;
    if (k == l.size()) return false;
    const unsigned char c = static_cast<unsigned char>(l[k]);
    if (c == '.' && !moduleLevel) {
      // a member of a With block
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      std::size_t e = k;
      if (moduleLevel) {
        // The word as the lexer takes it, so that nothing after it can make it a keyword.
        while (e < l.size() && isWordByte(l[e])) ++e;
      } else {
        while (e < l.size() && l[e] != ' ' && l[e] != '\t' && l[e] != '(' && l[e] != '.' &&
               l[e] != '=' && l[e] != ':') {
          ++e;
        }
      }
      static constexpr std::string_view kOpeners[] = {
          "end",    "sub",     "function", "property", "public", "private",   "friend", "global",
          "static", "declare", "event",    "enum",     "type",   "attribute", "rem"};
      static constexpr std::string_view kModuleOpeners[] = {"dim", "const", "implements"};
      const std::string_view w = l.substr(k, e - k);
      const char initial = static_cast<char>(c | 0x20);
      for (const std::string_view o : kOpeners) {
        if (o[0] == initial && equalsNoCase(w, o)) return false;
      }
      if (moduleLevel) {
        for (const std::string_view o : kModuleOpeners) {
          if (o[0] == initial && equalsNoCase(w, o)) return false;
        }
      }
    } else {
      return false;
    }
    std::size_t end = l.size();
    while (end > k && isBlank(l[end - 1])) --end;
    return !(end >= 2 && l[end - 1] == '_' && isBlank(l[end - 2]));
  }

  // Lexes physical lines from `i` on into one logical line.
  void readLogical(std::size_t i, Logical& out) {
    out.first = i;
    out.code.clear();
    out.words.clear();
    out.comment = {};
    static constexpr std::string_view kJoin = " ";
    phys_.clear();
    // The tokens of one physical line, without the blanks at the ends where lines join.
    const auto take = [&](bool joins) {
      std::size_t end = phys_.size();
      while (end > 0 && phys_[end - 1].kind == TokenKind::Blank) --end;
      std::size_t begin = 0;
      if (!out.code.empty()) {
        while (begin < end && phys_[begin].kind == TokenKind::Blank) ++begin;
      }
      for (std::size_t k = begin; k < end; ++k) {
        const Token& t = phys_[k];
        if (t.kind == TokenKind::Comment) {
          out.comment = t.text;
        } else {
          if (t.kind != TokenKind::Blank) out.words.push_back(out.code.size());
          out.code.push_back(t);
        }
      }
      if (joins && !out.code.empty()) out.code.push_back({TokenKind::Blank, kJoin});
      phys_.clear();
    };
    const std::size_t next = readLogicalLine(
        lines_, i, lex_, [&](const Token& t, std::size_t) { phys_.push_back(t); },
        [&](std::size_t) { take(true); });
    take(false);
    out.last = next - 1;
  }

  const Token& word(std::size_t k) const { return cur_.code[cur_.words[k]]; }
  std::size_t wordCount() const { return cur_.words.size(); }
  bool isWord(std::size_t k, std::string_view w) const {
    return k < wordCount() && word(k).kind == TokenKind::Keyword && equalsNoCase(word(k).text, w);
  }
  bool isName(std::size_t k) const {
    return k < wordCount() &&
           (word(k).kind == TokenKind::Identifier || word(k).kind == TokenKind::Keyword);
  }
  bool isOp(std::size_t k, std::string_view op) const {
    return k < wordCount() && word(k).kind == TokenKind::Operator && word(k).text == op;
  }
  // The text of the words [from, to), with the blanks between them as written.
  std::string textOf(std::size_t from, std::size_t to) const {
    std::string s;
    if (from >= to) return s;
    for (std::size_t k = cur_.words[from]; k <= cur_.words[to - 1]; ++k) s += cur_.code[k].text;
    return s;
  }

  // A directive of conditional compilation, or a line of a branch that is never compiled:
  // true when line `i` is one, and read as such. "#If False Then" and "#If 0 Then" open
  // dead code up to their #Else, #ElseIf or #End If (an #If inside counts its own); the
  // branches of any other condition are all read as code.
  bool conditional(std::size_t i) {
    const std::string_view raw = line(i);
    std::size_t k = 0;
    while (k < raw.size() && isBlank(raw[k])) ++k;
    if (k == raw.size() || raw[k] != '#') {
      if (!dead_) return false;
      endComments();
      return true;
    }
    const std::string_view l = withoutComment(raw);
    const std::string_view rest = trim(l.substr(1));
    const std::string_view word = firstWord(rest);
    const std::string_view after = trim(rest.substr(word.size()));
    const bool opens = equalsNoCase(word, "if");
    const bool closes = (equalsNoCase(word, "end") && equalsNoCase(firstWord(after), "if")) ||
                        equalsNoCase(word, "endif");
    const bool turns = equalsNoCase(word, "else") || equalsNoCase(word, "elseif");
    if (dead_) {
      if (opens) {
        ++deadNesting_;
      } else if (closes && deadNesting_ > 0) {
        --deadNesting_;
      } else if ((closes || turns) && deadNesting_ == 0) {
        dead_ = false;
        if (deadFrom_ < i) m_.deadCode.push_back({static_cast<int>(deadFrom_) + 1, static_cast<int>(i)});
      }
      endComments();
      return true;
    }
    if (opens) {
      const std::string_view condition = trim(after.substr(0, after.size() - lastWord(after).size()));
      if (equalsNoCase(lastWord(after), "then") && (equalsNoCase(condition, "false") || condition == "0")) {
        dead_ = true;
        deadNesting_ = 0;
        deadFrom_ = i + 1;
      }
    }
    return false;
  }

  static std::string_view lastWord(std::string_view s) noexcept {
    std::size_t k = s.size();
    while (k > 0 && !isBlank(s[k - 1])) --k;
    return s.substr(k);
  }

  std::size_t step(std::size_t i) {
    // A directive is no plain statement: it is looked for after those, which are most lines.
    if (dead_ && !lex_.inComment && conditional(i)) return i + 1;
    const bool inBody = open_ != kNone && isProcedure(m_.declarations[open_].kind);
    if ((inBody || open_ == kNone) && !lex_.inComment && plainStatement(line(i), !inBody)) {
      endComments();
      below_ = kNone;
      preamble_ = false;
      return i + 1;
    }
    if (!dead_ && !lex_.inComment && conditional(i)) return i + 1;
    readLogical(i, cur_);
    const std::size_t next = cur_.last + 1;
    if (cur_.words.empty()) {
      if (!cur_.comment.empty()) {
        if (below_ != kNone) {
          m_.declarations[below_].doc.push_back(docText(cur_.comment));
        } else {
          if (comments_.empty()) commentsAtModuleLevel_ = open_ == kNone;
          comments_.push_back(cur_.comment);
        }
      } else {
        endComments();
        below_ = kNone;
      }
      preamble_ = false;
      return next;
    }
    if (isWord(0, "attribute")) {
      attribute();
      if (preamble_) m_.codeFirstLine = static_cast<int>(next) + 1;
      return next;
    }
    preamble_ = false;
    below_ = kNone;
    codeLine();
    return next;
  }

  // The comment block gathered so far ends without a declaration under it.
  void endComments() {
    if (!comments_.empty() && commentsAtModuleLevel_ && !firstBlockSeen_) {
      for (const std::string_view c : comments_) m_.leadingComment.push_back(docText(c));
    }
    if (!comments_.empty() && commentsAtModuleLevel_) firstBlockSeen_ = true;
    comments_.clear();
  }

  void attribute() {
    // Attribute Name = value, Attribute Target.Name = value
    std::size_t eq = 1;
    while (eq < wordCount() && !isOp(eq, "=")) ++eq;
    std::string name;
    for (std::size_t k = 1; k < eq; ++k) name += word(k).text;
    std::string value = eq + 1 < wordCount() ? textOf(eq + 1, wordCount()) : std::string();
    if (eq + 2 == wordCount() && word(eq + 1).kind == TokenKind::String) value = unquote(value);
    Attribute a{std::move(name), std::move(value), static_cast<int>(cur_.first) + 1};
    const std::size_t dot = a.name.find('.');
    if (dot == std::string::npos) {
      if (equalsNoCase(a.name, "VB_Name")) m_.name = a.value;
      m_.attributes.push_back(std::move(a));
      return;
    }
    const std::string_view target = std::string_view(a.name).substr(0, dot);
    const std::string_view what = std::string_view(a.name).substr(dot + 1);
    Declaration* d = nullptr;
    if (open_ != kNone && equalsNoCase(m_.declarations[open_].name, target)) {
      d = &m_.declarations[open_];
    } else {
      // An attribute follows its declaration closely; a short look back finds it.
      constexpr std::size_t kLookBack = 64;
      const std::size_t n = m_.declarations.size();
      for (std::size_t k = n; k > 0 && n - k < kLookBack; --k) {
        if (equalsNoCase(m_.declarations[k - 1].name, target)) {
          d = &m_.declarations[k - 1];
          break;
        }
      }
    }
    if (!d) {
      m_.attributes.push_back(std::move(a));
      return;
    }
    if (equalsNoCase(what, "VB_Description") || equalsNoCase(what, "VB_VarDescription")) {
      d->description = a.value;
    }
    d->attributes.push_back(std::move(a));
  }

  void closeOpen(std::size_t lastLine) {
    m_.declarations[open_].lastLine = static_cast<int>(lastLine) + 1;
    open_ = kNone;
  }

  void unterminated(std::size_t lastLine) {
    const Declaration& d = m_.declarations[open_];
    const std::string w = procedureWord(d.kind);
    problem(static_cast<std::size_t>(d.line - 1), w + " without End " + w);
    closeOpen(lastLine);
  }

  void codeLine() {
    // End Sub, End Function, End Property, End Enum, End Type, or a bare End.
    if (isWord(0, "end")) {
      const bool procEnd = isWord(1, "sub") || isWord(1, "function") || isWord(1, "property");
      const bool blockEnd = isWord(1, "enum") || isWord(1, "type");
      if (procEnd || blockEnd) {
        endComments();
        const bool matches =
            open_ != kNone &&
            (procEnd ? isProcedure(m_.declarations[open_].kind)
                     : m_.declarations[open_].kind ==
                           (isWord(1, "enum") ? DeclKind::Enum : DeclKind::Type));
        if (matches) {
          closeOpen(cur_.first);
        } else if (open_ == kNone) {
          problem(cur_.first, textOf(0, 2) + " without " + std::string(word(1).text));
        }
        return;
      }
      if (wordCount() == 1 && open_ == kNone) {
        endComments();
        problem(cur_.first, "End without Begin");
        return;
      }
    }
    if (open_ != kNone) {
      const DeclKind k = m_.declarations[open_].kind;
      // Inside a Type or an Enum a line is a field or a member, whatever word it starts
      // with ("sUB As Long", "Function = 2"); only a line that reads as a whole header
      // ends a block whose End is missing.
      const bool isField = (k == DeclKind::Enum || k == DeclKind::Type) &&
                           (wordCount() < 2 || isWord(1, "as") || isOp(1, "=") || isOp(1, "("));
      if (isField || !startsDeclarationBlock()) {
        comments_.clear();
        if (k == DeclKind::Enum || k == DeclKind::Type) field();
        return;
      }
      // A new procedure before the End of the one open: that one ends above the new one's
      // documentation.
      std::size_t last = cur_.first == 0 ? 0 : cur_.first - 1;
      if (!comments_.empty()) {
        const std::size_t firstComment =
            static_cast<std::size_t>(comments_.front().data() - text_.data());
        std::size_t lineOfComment = cur_.first;
        while (lineOfComment > 0 && lines_.start(lineOfComment) > firstComment) --lineOfComment;
        last = lineOfComment == 0 ? 0 : lineOfComment - 1;
      }
      unterminated(last);
    }
    const std::size_t before = m_.declarations.size();
    declaration();
    if (m_.declarations.size() == before) {
      endComments();
      return;
    }
    // The block above and the comment at the end of the header line document each
    // declaration the line makes.
    std::vector<std::string> doc;
    doc.reserve(comments_.size() + 1);
    for (const std::string_view c : comments_) doc.push_back(docText(c));
    if (!cur_.comment.empty()) doc.push_back(docText(cur_.comment));
    if (!comments_.empty() && commentsAtModuleLevel_) firstBlockSeen_ = true;
    comments_.clear();
    for (std::size_t k = before; k < m_.declarations.size(); ++k) {
      Declaration& d = m_.declarations[k];
      d.line = static_cast<int>(cur_.first) + 1;
      d.lastLine = static_cast<int>(cur_.last) + 1;
      if (k + 1 == m_.declarations.size()) {
        d.doc = std::move(doc);
      } else {
        d.doc = doc;
      }
    }
    Declaration& last = m_.declarations.back();
    if (isProcedure(last.kind) || last.kind == DeclKind::Enum || last.kind == DeclKind::Type) {
      open_ = m_.declarations.size() - 1;
      below_ = open_;
    }
  }

  // True when the line opens a procedure, Enum, Type, Declare or Event: lines that cannot
  // stand inside an open block.
  bool startsDeclarationBlock() const {
    std::size_t k = 0;
    while (isWord(k, "public") || isWord(k, "private") || isWord(k, "friend") ||
           isWord(k, "global") || isWord(k, "static")) {
      ++k;
    }
    if (isWord(k, "sub") || isWord(k, "function")) return isName(k + 1);
    if (isWord(k, "property")) {
      return (isWord(k + 1, "get") || isWord(k + 1, "let") || isWord(k + 1, "set")) &&
             isName(k + 2);
    }
    if (isWord(k, "declare") || isWord(k, "event") || isWord(k, "enum")) return isName(k + 1);
    if (isWord(k, "type")) return k + 2 == wordCount() && isName(k + 1);
    return false;
  }

  void field() {
    Field f;
    if (word(0).kind == TokenKind::Identifier ||
        (word(0).kind == TokenKind::Keyword && !isWord(0, "end"))) {
      f.name = std::string(word(0).text);
    } else if (isOp(0, "[")) {
      // [Name] escapes a name that is not a plain identifier
      std::size_t close = 1;
      while (close < wordCount() && !isOp(close, "]")) ++close;
      if (close == wordCount()) return;
      f.name = textOf(1, close);
    } else {
      return;
    }
    f.text = textOf(0, wordCount());
    f.line = static_cast<int>(cur_.first) + 1;
    m_.declarations[open_].fields.push_back(std::move(f));
  }

  // The type after "As" in the words [from, to) at parenthesis depth 0 (the last such
  // "As"), up to an "=" at depth 0; "New" is left out.
  std::string typeIn(std::size_t from, std::size_t to) const {
    int depth = 0;
    std::size_t as = to;
    std::size_t end = to;
    for (std::size_t k = from; k < to; ++k) {
      if (isOp(k, "(")) ++depth;
      else if (isOp(k, ")")) --depth;
      else if (depth == 0 && isWord(k, "as")) as = k;
      else if (depth == 0 && isOp(k, "=") && as != to) {
        end = k;
        break;
      }
    }
    if (as == to) return {};
    std::size_t t = as + 1;
    if (isWord(t, "new")) ++t;
    return textOf(t, end);
  }

  Declaration& add(DeclKind kind, Scope scope, bool isStatic, std::size_t nameWord) {
    Declaration d;
    d.kind = kind;
    d.scope = scope;
    d.isStatic = isStatic;
    d.name = std::string(word(nameWord).text);
    m_.declarations.push_back(std::move(d));
    return m_.declarations.back();
  }

  // Reads the declarations the current line makes, if any.
  void declaration() {
    Scope scope = Scope::None;
    bool isStatic = false;
    std::size_t k = 0;
    for (;; ++k) {
      if (isWord(k, "public")) scope = Scope::Public;
      else if (isWord(k, "private")) scope = Scope::Private;
      else if (isWord(k, "friend")) scope = Scope::Friend;
      else if (isWord(k, "global")) scope = Scope::Global;
      else if (isWord(k, "static")) isStatic = true;
      else break;
    }
    const std::size_t n = wordCount();
    const std::string signature = textOf(0, n);
    if (isWord(k, "sub") || isWord(k, "function")) {
      if (!isName(k + 1)) return;
      const bool isSub = isWord(k, "sub");
      Declaration& d = add(isSub ? DeclKind::Sub : DeclKind::Function, scope, isStatic, k + 1);
      d.signature = signature;
      if (!isSub) d.asType = typeIn(k + 2, n);
      return;
    }
    if (isWord(k, "property")) {
      DeclKind kind;
      if (isWord(k + 1, "get")) kind = DeclKind::PropertyGet;
      else if (isWord(k + 1, "let")) kind = DeclKind::PropertyLet;
      else if (isWord(k + 1, "set")) kind = DeclKind::PropertySet;
      else return;
      if (!isName(k + 2)) return;
      Declaration& d = add(kind, scope, isStatic, k + 2);
      d.signature = signature;
      if (kind == DeclKind::PropertyGet) d.asType = typeIn(k + 3, n);
      return;
    }
    if (isStatic) return;  // Static outside a procedure declares nothing more
    if (isWord(k, "declare")) {
      if (!(isWord(k + 1, "sub") || isWord(k + 1, "function")) || !isName(k + 2)) return;
      const bool isFunction = isWord(k + 1, "function");
      Declaration& d = add(DeclKind::Declare, scope, false, k + 2);
      d.signature = signature;
      for (std::size_t w = k + 3; w + 1 < n; ++w) {
        if (word(w + 1).kind != TokenKind::String) continue;
        if (isWord(w, "lib")) d.lib = unquote(word(w + 1).text);
        else if (isWord(w, "alias")) d.alias = unquote(word(w + 1).text);
      }
      if (isFunction) d.asType = typeIn(k + 3, n);
      return;
    }
    if (isWord(k, "event")) {
      if (!isName(k + 1)) return;
      add(DeclKind::Event, scope, false, k + 1).signature = signature;
      return;
    }
    if (isWord(k, "enum") || (isWord(k, "type") && k + 2 == n)) {
      if (!isName(k + 1)) return;
      add(isWord(k, "enum") ? DeclKind::Enum : DeclKind::Type, scope, false, k + 1).signature =
          signature;
      return;
    }
    if (isWord(k, "implements")) {
      if (k != 0 || !isName(1)) return;
      Declaration& d = add(DeclKind::Implements, scope, false, 1);
      d.name = textOf(1, n);
      d.signature = signature;
      return;
    }
    if (isWord(k, "const")) return names(DeclKind::Const, scope, k + 1, signature);
    bool any = scope != Scope::None;
    if (isWord(k, "dim")) {
      ++k;
      any = true;
    }
    if (any) names(DeclKind::Variable, scope, k, signature);
  }

  // The names of a Const or variable line, one declaration each: "a As T, b(10) As U".
  void names(DeclKind kind, Scope scope, std::size_t from, const std::string& signature) {
    const std::size_t n = wordCount();
    bool withEvents = false;
    if (kind == DeclKind::Variable && isWord(from, "withevents")) {
      withEvents = true;
      ++from;
    }
    const std::size_t before = m_.declarations.size();
    const std::string prefix = textOf(0, from);
    std::size_t start = from;
    int depth = 0;
    for (std::size_t k = from; k <= n; ++k) {
      if (k < n) {
        if (isOp(k, "(")) ++depth;
        else if (isOp(k, ")")) --depth;
        if (!(depth == 0 && isOp(k, ","))) continue;
      }
      if (start < k && word(start).kind == TokenKind::Identifier) {
        Declaration& d = add(kind, scope, false, start);
        d.withEvents = withEvents;
        d.asType = typeIn(start + 1, k);
        d.signature = prefix.empty() ? textOf(start, k) : prefix + " " + textOf(start, k);
      }
      start = k + 1;
    }
    if (m_.declarations.size() == before + 1) m_.declarations.back().signature = signature;
  }

  void finish() {
    if (dead_ && deadFrom_ < lines_.size())
      m_.deadCode.push_back({static_cast<int>(deadFrom_) + 1, static_cast<int>(lines_.size())});
    if (open_ != kNone) unterminated(lines_.size() == 0 ? 0 : lines_.size() - 1);
    endComments();
  }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::string_view text_;
  SourceLines lines_;
  Module m_;
  LexState lex_;
  std::vector<Token> phys_;
  Logical cur_;
  std::size_t open_ = kNone;   // the procedure, Enum or Type whose End is still to come
  std::size_t below_ = kNone;  // the declaration whose header the comment lines follow
  bool preamble_ = true;       // still in the Attribute lines after the header
  std::vector<std::string_view> comments_;  // the comment lines just above
  bool commentsAtModuleLevel_ = false;
  bool firstBlockSeen_ = false;
  bool dead_ = false;          // in a branch that is never compiled
  int deadNesting_ = 0;        // the #If blocks open inside it
  std::size_t deadFrom_ = 0;   // its first line
};

}  // namespace

Module parseModule(std::string_view text) { return Parser(text).run(); }

}  // namespace qm::vb
