/*
 * Keeps INI settings in memory with each value still escaped, as a file holds it. Loading splits
 * the text into sections and keys; the text and list getters decode a value when asked for it, and
 * the setters encode before they store, so a value that nobody sets goes back out as it was read.
 * Changes stay in the section map until save() writes the map to a temporary file and renames that
 * over the real one. Comments and blank lines are not stored, so a save leaves them out.
 */
#include "win32/ini_settings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/text.h"

namespace qm::win32 {

namespace {

namespace fs = std::filesystem;

constexpr char kHex[] = "0123456789abcdef";

bool isHexDigit(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

int hexValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

std::string hexOf(unsigned value) {
  std::string digits;
  // The loop body runs once even for zero, which gives "0" and not an empty text. Digits come from
  // the low end, each put in front: 0x1F adds "f", then "1", giving "1f".
  do {
    digits.insert(digits.begin(), kHex[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return digits;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // A carriage return is cut from the end only: it is what a CRLF file leaves on a line split at
  // the newline. The result points into the caller's text and lives no longer than that.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// The value part of a line: up to a ";" outside quotes, which begins a comment.
std::string_view withoutComment(std::string_view value) {
  bool quoted = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\') {
      // Steps over the escaped character, so that an escaped quote does not toggle `quoted`: in
      // "a\";b" within quotes the semicolon stays part of the value.
      ++i;
    } else if (value[i] == '"') {
      quoted = !quoted;
    } else if (value[i] == ';' && !quoted) {
      return value.substr(0, i);
    }
  }
  return value;
}

// "recent/projects" -> {"recent", "projects"}; "width" -> {"General", "width"}.
std::pair<std::string, std::string> splitKey(const std::u16string& key) {
  const std::string k = toUtf8(key);
  // The first slash alone divides the key: "a/b/c" is the name "b/c" in section "a".
  const std::size_t slash = k.find('/');
  if (slash == std::string::npos) return {"General", k};
  return {k.substr(0, slash), k.substr(slash + 1)};
}

}  // namespace

std::string iniEscaped(std::u16string_view text) {
  std::u16string value(text);
  // A text beginning with "@" would read as a typed value: it is written with one more.
  if (!value.empty() && value.front() == u'@') value.insert(value.begin(), u'@');
  std::string out;
  bool needsQuotes = false;
  bool escapeNextIfDigit = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t ch = value[i];
    // Unquoted, a semicolon would be cut off as a comment by withoutComment() and a comma would
    // split the value in iniUnescaped().
    if (ch == u';' || ch == u',' || ch == u'=') needsQuotes = true;
    // After "\xHH" a hex digit would extend the escape: it is escaped too.
    if (escapeNextIfDigit && isHexDigit(ch)) {
      out += "\\x" + hexOf(ch);
      // The flag stays set, so a whole run of hex digits is escaped: U+0001 followed by "ab"
      // becomes "\x1\x61\x62".
      continue;
    }
    escapeNextIfDigit = false;
    switch (ch) {
      // The reader takes octal digits after a backslash for as long as they last, so a digit that
      // follows the zero has to be escaped as well.
      case u'\0': out += "\\0"; escapeNextIfDigit = true; break;
      case u'\a': out += "\\a"; break;
      case u'\b': out += "\\b"; break;
      case u'\f': out += "\\f"; break;
      case u'\n': out += "\\n"; break;
      case u'\r': out += "\\r"; break;
      case u'\t': out += "\\t"; break;
      case u'\v': out += "\\v"; break;
      case u'"':
      case u'\\':
        out += '\\';
        out += static_cast<char>(ch);
        break;
      default:
        if (ch <= 0x1F) {
          out += "\\x" + hexOf(ch);
          escapeNextIfDigit = true;
        } else if (ch < 0x80) {
          out += static_cast<char>(ch);
        } else {
          // Other characters as UTF-8, a surrogate pair as one.
          std::size_t n = 1;
          // Only a high surrogate with its low one behind it counts as two units; the bounds test
          // comes first, for a high surrogate at the very end.
          if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
              value[i + 1] < 0xE000)
            n = 2;
          out += toUtf8(value.substr(i, n));
          // The loop's own step covers one unit, so only the second half of a pair is skipped
          // here.
          i += n - 1;
        }
    }
  }
  // Without quotes, the outer spaces would be lost to trimmed() and chop() on reading. Tabs need
  // no such care, since they are written as "\t".
  if (needsQuotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = '"' + out + '"';
  return out;
}

std::string iniEscapedList(const std::vector<std::u16string>& values) {
  // An empty list needs a mark of its own, because an empty value decodes to one empty text.
  if (values.empty()) return "@Invalid()";
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ", ";
    out += iniEscaped(values[i]);
  }
  return out;
}

// Decodes in one pass and returns at least one value, since the last one is added after the loop
// even when `raw` is empty. `isList` becomes true only where a comma outside quotes was met.
std::vector<std::u16string> iniUnescaped(std::string_view raw, bool* isList) {
  std::vector<std::u16string> values;
  std::u16string current;
  std::string pending;  // UTF-8 bytes not yet decoded
  bool quoted = false, currentQuoted = false, list = false;
  // Unquoted text keeps no trailing spaces, but those an escape wrote stay.
  std::size_t keep = 0;
  // Bytes are gathered and decoded together, so that a character of several bytes is never cut.
  // Whatever appends to `current` directly must flush first, or the text would come out of order.
  const auto flush = [&] {
    if (pending.empty()) return;
    current += fromUtf8(pending);
    pending.clear();
  };
  // Strips down to `keep` and no further: for "a\t" followed by two spaces, `keep` is 2, so the
  // spaces go and the escaped tab stays.
  const auto chop = [&] {
    flush();
    while (current.size() > keep && (current.back() == u' ' || current.back() == u'\t')) current.pop_back();
  };
  const auto skipSpaces = [&](std::size_t& i) {
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
  };
  std::size_t i = 0;
  skipSpaces(i);
  while (i < raw.size()) {
    const char ch = raw[i];
    if (ch == '\\') {
      // A lone backslash at the end has nothing to escape and is dropped.
      if (++i >= raw.size()) break;
      flush();
      const char code = raw[i++];
      switch (code) {
        case 'a': current += u'\a'; break;
        case 'b': current += u'\b'; break;
        case 'f': current += u'\f'; break;
        case 'n': current += u'\n'; break;
        case 'r': current += u'\r'; break;
        case 't': current += u'\t'; break;
        case 'v': current += u'\v'; break;
        case '"': case '?': case '\'': case '\\': current += static_cast<char16_t>(code); break;
        case 'x': {
          // Takes hex digits for as long as they last and keeps the low 16 bits: "\x12345" gives
          // 0x2345.
          char16_t value = 0;
          while (i < raw.size() && hexValue(raw[i]) >= 0) value = static_cast<char16_t>((value << 4) + hexValue(raw[i++]));
          current += value;
          break;
        }
        default:
          if (code >= '0' && code <= '7') {
            // Octal digits build up the same way: "\101" goes 1, 8, 65, which is "A".
            char16_t value = static_cast<char16_t>(code - '0');
            while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7')
              value = static_cast<char16_t>((value << 3) + (raw[i++] - '0'));
            current += value;
          }
          // any other escaped character is dropped
      }
      keep = current.size();
    } else if (ch == '"') {
      ++i;
      currentQuoted = true;
      quoted = !quoted;
      // Spaces between a closing quote and the next comma are not part of the value.
      // `currentQuoted` stays set after the quote closes, so chop() is not run on this value and
      // its inner spaces survive.
      if (!quoted) skipSpaces(i);
    } else if (ch == ',' && !quoted) {
      if (!currentQuoted) chop();
      flush();
      list = true;
      values.push_back(std::move(current));
      current.clear();
      keep = 0;
      currentQuoted = false;
      ++i;
      skipSpaces(i);
    } else {
      pending += ch;
      ++i;
    }
  }
  // The last value has no comma behind it, so it is finished here in the same way.
  if (!currentQuoted) chop();
  flush();
  values.push_back(std::move(current));
  if (isList) *isList = list;
  return values;
}

IniSettings::IniSettings(fs::path file) : file_(std::move(file)) {
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  // Only the parsed sections are taken over; the object fromText() returns has no path, and file_
  // must keep the one given.
  sections_ = fromText(text.str()).sections_;
}

IniSettings IniSettings::fromText(std::string_view text) {
  IniSettings settings;
  // Keys ahead of the first header go where splitKey() looks for names without a section.
  std::string section = "General";
  std::size_t at = 0;
  // Skips a UTF-8 byte order mark, which would otherwise stick to the first line and hide a "["
  // there.
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    // For a last line without a newline this lands past the end, which stops the loop.
    at = end + 1;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without its "]" names the section by the rest of the line.
      section = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key(trimmed(line.substr(0, equals)));
    if (key.empty()) continue;
    // The comment is cut before trimming, so the spaces ahead of it go too. A key that appears
    // twice keeps its last value.
    settings.sections_[section][key] = std::string(trimmed(withoutComment(line.substr(equals + 1))));
  }
  return settings;
}

std::string IniSettings::toText(std::string_view eol) const {
  std::string out;
  // Sections and keys come out in the map's sorted order, not in that of the file read, with an
  // empty line between sections.
  for (const auto& [section, keys] : sections_) {
    if (keys.empty()) continue;
    if (!out.empty()) out += eol;
    out += '[' + section + ']';
    out += eol;
    for (const auto& [key, value] : keys) {
      out += key + '=' + value;
      out += eol;
    }
  }
  return out;
}

// Returns a pointer into the map, or null when the section or the key is missing; a lookup adds
// nothing to the map.
const std::string* IniSettings::raw(const std::u16string& key) const {
  const auto [section, name] = splitKey(key);
  const auto s = sections_.find(section);
  if (s == sections_.end()) return nullptr;
  const auto k = s->second.find(name);
  return k == s->second.end() ? nullptr : &k->second;
}

void IniSettings::setRaw(const std::u16string& key, std::string value) {
  const auto [section, name] = splitKey(key);
  sections_[section][name] = std::move(value);
}

std::u16string IniSettings::text(const std::u16string& key) const {
  const std::string* value = raw(key);
  if (!value || *value == "@Invalid()") return {};
  bool isList = false;
  std::vector<std::u16string> values = iniUnescaped(*value, &isList);
  if (isList) return {};  // a list is no text
  // There is always a first value here, as iniUnescaped() returns at least one.
  std::u16string text = std::move(values.front());
  // Takes off the "@" that iniEscaped() put in front: "@x" is stored as "@@x" and read back as
  // "@x".
  if (text.starts_with(u"@@")) text.erase(0, 1);
  return text;
}

void IniSettings::setText(const std::u16string& key, const std::u16string& value) {
  setRaw(key, iniEscaped(value));
}

std::vector<std::u16string> IniSettings::list(const std::u16string& key) const {
  const std::string* value = raw(key);
  if (!value || *value == "@Invalid()") return {};
  std::vector<std::u16string> values = iniUnescaped(*value);
  for (std::u16string& v : values)
    if (v.starts_with(u"@@")) v.erase(0, 1);
  return values;
}

void IniSettings::setList(const std::u16string& key, const std::vector<std::u16string>& values) {
  setRaw(key, iniEscapedList(values));
}

// Returns false when there is no path, as in settings made from a text, and when writing or
// renaming fails. The old file stays as it was until the rename.
bool IniSettings::save() {
  if (file_.empty()) return false;
  std::error_code ec;
  // An error here is not looked at: without the folder, opening the temporary file below fails and
  // reports it.
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  fs::path temporary = file_;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
#ifdef _WIN32
    out << toText("\r\n");
#else
    out << toText("\n");
#endif
    // Pushes the buffered text out now, so that a full disk shows in the stream's state before the
    // rename and not after it.
    out.flush();
    if (!out) {
      // Closed first, because Windows does not normally delete a file that is still open.
      out.close();
      fs::remove(temporary, ec);
      return false;
    }
  }
  // The block above has closed the stream by now. The rename replaces an existing file.
  fs::rename(temporary, file_, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
}

}  // namespace qm::win32
