/*
 * Scans each .html page below the folder once for its link values and ids, and only then checks
 * the links, because a link may name an id of a page read later. Decoding has two stages:
 * character references are read back during the scan, percent escapes when a link is checked. Ids
 * are kept by canonical path, so that they are found however a link spells its target, while the
 * pages keep the paths of the directory walk, which give the report its order.
 */
#include "support/link_check.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace qm::test {

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits the code point into groups of six bits behind a lead byte that tells the length. 0xE9
// takes the second branch: 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// An attribute value with its character references read back.
std::string unescape(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '&') {
      out += v[i];
      continue;
    }
    const std::size_t end = v.find(';', i);
    // An ampersand with no semicolon after it is plain text and stays.
    if (end == std::string_view::npos) {
      out += v[i];
      continue;
    }
    const std::string_view ref = v.substr(i + 1, end - i - 1);
    if (ref == "amp") out += '&';
    else if (ref == "lt") out += '<';
    else if (ref == "gt") out += '>';
    else if (ref == "quot") out += '"';
    else if (ref == "apos") out += '\'';
    else if (ref.size() > 1 && ref[0] == '#') {
      // "&#x27;" skips two characters and reads 27 in base 16, "&#39;" skips one and reads 39 in
      // base 10; both give an apostrophe.
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      appendUtf8(out, std::stoul(std::string(ref.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10));
    } else {
      out += std::string(v.substr(i, end - i + 1));
    }
    i = end;
  }
  return out;
}

std::string percentDecode(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Both digits must be there, so "%2" at the end and "%zz" stay as written. In "a%20b" the
    // digits 20 give a space and i moves on to the 0, from where the loop steps to b.
    if (v[i] == '%' && i + 2 < v.size() && std::isxdigit(static_cast<unsigned char>(v[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(v[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(v.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

struct Page {
  std::vector<std::string> links;  // href and src values, unescaped
  std::set<std::string> ids;
};

// Reads the start tags of a page: their href, src and id attributes. Comments, scripts
// and styles are passed over.
Page scan(const std::string& html) {
  Page page;
  std::size_t pos = 0;
  while ((pos = html.find('<', pos)) != std::string::npos) {
    if (html.compare(pos, 4, "<!--") == 0) {
      // A comment that is not closed ends the scan.
      const std::size_t end = html.find("-->", pos + 4);
      pos = end == std::string::npos ? html.size() : end + 3;
      continue;
    }
    // End tags and declarations have no letter after "<", so the search goes on from the next
    // character.
    ++pos;
    if (pos >= html.size() || !std::isalpha(static_cast<unsigned char>(html[pos]))) continue;
    std::size_t nameEnd = pos;
    while (nameEnd < html.size() && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
    std::string tag = html.substr(pos, nameEnd - pos);
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t p = nameEnd;
    // Attributes up to the end of the tag.
    while (p < html.size() && html[p] != '>') {
      if (std::isspace(static_cast<unsigned char>(html[p])) || html[p] == '/') {
        ++p;
        continue;
      }
      std::size_t nameStart = p;
      while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '=' &&
             html[p] != '>' && html[p] != '/')
        ++p;
      std::string name = html.substr(nameStart, p - nameStart);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      std::string value;
      bool hasValue = false;
      if (p < html.size() && html[p] == '=') {
        hasValue = true;
        ++p;
        if (p < html.size() && (html[p] == '"' || html[p] == '\'')) {
          const char quote = html[p];
          // Looking for the closing quote first lets a quoted value hold ">" without ending the
          // tag.
          const std::size_t end = html.find(quote, p + 1);
          value = html.substr(p + 1, end - p - 1);
          p = end == std::string::npos ? html.size() : end + 1;
        } else {
          const std::size_t start = p;
          while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '>') ++p;
          value = html.substr(start, p - start);
        }
      }
      if (!hasValue) continue;
      if (name == "href" || name == "src") page.links.push_back(unescape(value));
      else if (name == "id") page.ids.insert(unescape(value));
    }
    pos = p;
    if (tag == "script" || tag == "style") {
      // Script and style text may contain "<" that starts no tag, so the scan resumes at the end
      // tag, which the letter test above then passes over.
      const std::size_t end = html.find("</" + tag, pos);
      pos = end == std::string::npos ? html.size() : end;
    }
  }
  return page;
}

// Going through u8string makes the path read the bytes as UTF-8 and not in the system's narrow
// encoding.
fs::path utf8Path(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

bool hasScheme(std::string_view href) {
  // A colon counts only before the first "/", "?" or "#": "mailto:x" has a scheme, "a/b:c" has
  // none.
  const std::size_t colon = href.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  return href.find_first_of("/?#") > colon;
}

}  // namespace

std::vector<std::string> brokenLinks(const fs::path& site) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(site))
    if (entry.is_regular_file() && entry.path().extension() == ".html") files.push_back(entry.path());
  // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
  std::sort(files.begin(), files.end());

  const fs::path root = fs::weakly_canonical(site);
  std::map<fs::path, std::set<std::string>> idsOf;
  std::map<fs::path, Page> pages;
  for (const fs::path& file : files) {
    Page page = scan(readAll(file));
    // The ids are copied before the page is moved from on the next line.
    idsOf[fs::weakly_canonical(file)] = page.ids;
    pages.emplace(file, std::move(page));
  }

  std::vector<std::string> broken;
  for (const fs::path& file : files) {
    const std::string pageName = fs::relative(file, site).generic_string();
    for (const std::string& href : pages[file].links) {
      auto report = [&](const char* why) { broken.push_back(pageName + ": " + href + " (" + why + ")"); };
      if (href.empty()) {
        report("empty");
        continue;
      }
      if (hasScheme(href) || href.starts_with("//") || href.starts_with("/")) {
        report("outside the site");
        continue;
      }
      std::string_view rest = href;
      std::string fragment;
      bool hasFragment = false;
      // The fragment is cut off before the query, since a "?" after "#" belongs to the fragment.
      // Decoding comes after the cuts, so an escaped "%23" in a file name does not split it.
      if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = percentDecode(rest.substr(hash + 1));
        hasFragment = true;
        rest = rest.substr(0, hash);
      }
      if (const auto query = rest.find('?'); query != std::string_view::npos) rest = rest.substr(0, query);
      // With nothing left before the fragment or query, as in "#top", the link means its own page.
      fs::path target = fs::weakly_canonical(file);
      if (!rest.empty()) target = fs::weakly_canonical(file.parent_path() / utf8Path(percentDecode(rest)));
      const std::string relative = fs::relative(target, root).generic_string();
      // From a/b.html, "../../x.html" comes out as "../x.html" and is refused even if that file
      // exists.
      if (relative.empty() || relative.starts_with("..")) {
        report("outside the site");
        continue;
      }
      if (!fs::is_regular_file(target)) {
        report("no such file");
        continue;
      }
      if (!hasFragment) continue;
      auto ids = idsOf.find(target);
      // A fragment on a file that is not an .html page fails too, as no ids were gathered for it.
      if (ids == idsOf.end() || !ids->second.contains(fragment)) report("no such id");
    }
  }
  return broken;
}

std::string brokenLinksText(const std::filesystem::path& site) {
  std::string text;
  for (const auto& b : brokenLinks(site)) text += b + "\n";
  return text;
}

}  // namespace qm::test
