#include "site/summary.h"

#include <vector>

#include "vb/lexer.h"

namespace qm::site {

namespace {

bool isAlnum(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  // Bytes of UTF-8 beyond ASCII are letters of some script.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || u >= 0x80;
}

// The characters banners are drawn with.
bool isFrame(char c) noexcept {
  switch (c) {
    case '*': case '-': case '=': case '\'': case '#': case '~': case '_': case '+': case '/':
    case '\\': case '|': case '.': case ':': case '<': case '>': return true;
    default: return false;
  }
}

bool isBlank(char c) noexcept { return c == ' ' || c == '\t'; }

// A run of three frame characters or more: what tells a framed title from prose.
bool hasFrame(std::string_view line) {
  int run = 0;
  for (char c : line) {
    run = isFrame(c) ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

// The words a framed title may hold besides the member's name.
bool isKindWord(std::string_view word) {
  static constexpr std::string_view kWords[] = {
      "module", "class", "form", "mdi", "mdiform", "user", "control", "usercontrol", "property",
      "page", "propertypage", "designer", "document", "userdocument", "module:", "name", "file"};
  for (std::string_view w : kWords)
    if (vb::equalsNoCase(word, w)) return true;
  return false;
}

// "Form1.frm" and "Form1" are the name; so is a word that is one of its file's parts.
bool isOwnName(std::string_view word, std::string_view name, std::string_view fileName) {
  if (vb::equalsNoCase(word, name) || vb::equalsNoCase(word, fileName)) return true;
  const std::size_t dot = fileName.rfind('.');
  return dot != std::string_view::npos &&
         (vb::equalsNoCase(word, fileName.substr(0, dot)) || vb::equalsNoCase(word, fileName.substr(dot + 1)));
}

}  // namespace

bool isBannerLine(std::string_view line, std::string_view name, std::string_view fileName) {
  bool anyWord = false;
  for (std::size_t i = 0; i < line.size();) {
    if (!isAlnum(line[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && (isAlnum(line[end]) || line[end] == '_')) ++end;
    const std::string_view word = line.substr(i, end - i);
    if (!isOwnName(word, name, fileName) && !isKindWord(word)) return false;
    anyWord = true;
    i = end;
  }
  return !anyWord || hasFrame(line);
}

std::string firstProse(const std::vector<std::string>& lines, std::string_view name,
                       std::string_view fileName) {
  for (const std::string& line : lines) {
    if (isBannerLine(line, name, fileName)) continue;
    // "* Reads the ledger. *": a frame around the prose (a run of frame characters set off
    // by a blank, or the quotes of a "''" comment) is left off; "..." ending a sentence stays.
    std::size_t first = 0, last = line.size();
    while (first < last && isBlank(line[first])) ++first;
    std::size_t run = first;
    while (run < last && isFrame(line[run])) ++run;
    if (run > first && (run == last || isBlank(line[run]) ||
                        line.find_first_not_of('\'', first) >= run))
      first = run;
    while (first < last && isBlank(line[first])) ++first;
    while (last > first && isBlank(line[last - 1])) --last;
    run = last;
    while (run > first && isFrame(line[run - 1])) --run;
    if (run < last && run > first && isBlank(line[run - 1])) last = run;
    while (last > first && isBlank(line[last - 1])) --last;
    return line.substr(first, last - first);
  }
  return {};
}

std::string summaryOf(const vb::Module& module, std::string_view name, std::string_view fileName) {
  if (std::string prose = firstProse(module.leadingComment, name, fileName); !prose.empty()) return prose;
  for (const vb::Attribute& a : module.attributes)
    if (a.name == "VB_Description") return a.value;
  return {};
}

std::string firstProseLine(const vb::Declaration& d, std::size_t limit) {
  std::string prose = firstProse(d.doc, d.name, {});
  std::string_view text = prose.empty() ? std::string_view(d.description) : std::string_view(prose);
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  text.remove_prefix(start);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() <= limit) return std::string(text);
  std::size_t cut = text.find(' ', limit);
  if (cut == std::string_view::npos || cut > limit + 40) {
    cut = limit;  // no blank near: cut before the character that starts there
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  }
  return std::string(text.substr(0, cut)) + "…";
}

}  // namespace qm::site
