/*
 * Scans pages as plain strings rather than with an HTML parser, so that tests can compare what a
 * reader sees. textContent does the main work, and lineText finds its element by id first; between
 * and idsOf cut pieces out by text search alone. All this relies on regular markup, with
 * double-quoted attributes and an end tag for each element whose text is read.
 */
#include "support/page_text.h"

#include <set>

#include "support/temp_dir.h"

namespace qm::test {

std::string textContent(const std::string& page, std::size_t open) {
  std::size_t pos = page.find('>', open) + 1;
  // Only the depth is tracked, not the tag names. A tag without an end tag, such as br, would
  // leave the depth too high and carry the text past the element.
  int depth = 1;
  std::string text;
  while (pos < page.size() && depth > 0) {
    if (page[pos] == '<') {
      const std::size_t end = page.find('>', pos);
      if (page.compare(pos, 2, "</") == 0) {
        --depth;
      } else {
        ++depth;
      }
      pos = end + 1;
      continue;
    }
    if (page[pos] == '&') {
      const std::size_t end = page.find(';', pos);
      const std::string ref = page.substr(pos + 1, end - pos - 1);
      if (ref == "amp") text += '&';
      else if (ref == "lt") text += '<';
      else if (ref == "gt") text += '>';
      else if (ref == "quot") text += '"';
      else if (ref == "#39") text += '\'';
      else text += "&" + ref + ";";
      pos = end + 1;
      continue;
    }
    text += page[pos++];
  }
  return text;
}

std::optional<std::string> lineText(const std::string& page, int n) {
  const std::string id = "<span id=\"L" + std::to_string(n) + "\"";
  const std::size_t at = page.find(id);
  if (at == std::string::npos) return std::nullopt;
  return textContent(page, at);
}

std::string between(const std::string& page, const std::string& from, const std::string& to) {
  const std::size_t start = page.find(from);
  if (start == std::string::npos) return "";
  const std::size_t end = page.find(to, start + from.size());
  // The result starts with `from` itself and stops before `to`; with no `to` it runs to the end of
  // the page.
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<std::string> idsOf(const std::string& page) {
  std::vector<std::string> ids;
  // The leading space keeps out attributes that merely end in id, such as data-id.
  for (std::size_t at = page.find(" id=\""); at != std::string::npos; at = page.find(" id=\"", at + 1)) {
    const std::size_t start = at + 5;
    ids.push_back(page.substr(start, page.find('"', start) - start));
  }
  return ids;
}

std::string readSymbolsPages(const std::filesystem::path& site) {
  std::string all = readBytes(site / "symbols.html");
  const std::string letters = all;
  std::set<std::string> read;
  const std::string kHref = "href=\"symbols-";
  for (std::size_t at = letters.find(kHref); at != std::string::npos; at = letters.find(kHref, at + 1)) {
    const std::size_t from = at + 6;
    const std::string file = letters.substr(from, letters.find('"', from) - from);
    // A page linked more than once is added only the first time, so that its rows can be counted.
    if (read.insert(file).second) all += readBytes(site / file);
  }
  return all;
}

}  // namespace qm::test
