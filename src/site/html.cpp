/*
 * Writes the frame and the repeated parts of a page by appending to the caller's string, so the
 * markup comes out in the order of the calls. beginPage leaves main open and beginTable leaves
 * tbody open, so endTable has to come before endPage. Titles, labels and links pass through the
 * escapes, but head.root, cls and the column titles are written as they are and must already be
 * valid markup.
 */
#include "site/html.h"

#include <charconv>

namespace qm::site {

void appendNumber(std::string& out, long long value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room and its error code needs no check.
  char digits[24];
  const auto r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

void lineLink(std::string& out, int line, std::string_view text) {
  out += "<a class=\"line-link\" href=\"#L";
  appendNumber(out, line);
  out += "\">";
  appendText(out, text);
  out += "</a>";
}

std::string wayBack(std::string_view relative) {
  std::string way;
  // Only slashes count: "symbols.html" has none and gives "", which still works as a prefix for
  // links.
  for (char c : relative)
    if (c == '/') way += "../";
  return way;
}

bool lessNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;  // most names to sort share a long start
    // Only ASCII letters are folded, and bytes are compared unsigned, so the order of UTF-8 names
    // depends neither on the locale nor on the sign of char.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y;
  }
  // Here the shorter name is a prefix of the longer, apart from case, and goes first: "Main"
  // before "MainForm". Equal lengths fall to the plain comparison, which puts "Name" before
  // "name".
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

PageIds::PageIds()
    : ids_({.fold = {},
            .numbered = [](std::string_view base,
                           long long n) { return std::string(base) + "-" + std::to_string(n); },
            .keys = {}}) {}

std::string PageIds::claim(std::string_view name) {
  std::string base = idText(name);
  // "ctl-" starts the ids of the controls, which another list hands out.
  if (base.empty() || base.starts_with("ctl-")) base.insert(0, "_");
  // "L12" is line-like, while "L1a" is not. The size check keeps a lone "L" out, since the search
  // from position 1 finds nothing there either and would take it for a line's id.
  const bool lineLike = base.size() > 1 && base[0] == 'L' &&
                        base.find_first_not_of("0123456789", 1) == std::string::npos;
  return ids_.claim(base, lineLike);
}

void beginPage(std::string& out, const PageHead& head) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendText(out, head.title);
  out += "</title>\n";
  // The project's tree of members, before the script that draws it (deferred scripts run
  // in order).
  if (head.membersTree) {
    out += "<script src=\"";
    out += head.root;
    out += "members.js\" defer></script>\n";
  }
  // With the root "../../" and a project in a group this writes "../../../", one folder above the
  // project. The members.js and home links use head.root alone, as they belong to the project
  // itself.
  const auto shared = [&] {
    out += head.root;
    if (head.inGroup) out += "../";
  };
  out += "<link rel=\"stylesheet\" href=\"";
  shared();
  // The search index is not loaded here: the script loads it when the search box is
  // first used (or a hover card needs it), so that a page nobody searches never reads it.
  out += "assets/site.css\">\n<script src=\"";
  shared();
  out += "assets/site.js\" defer></script>\n</head>\n<body data-root=\"";
  out += head.root;
  if (head.inGroup) {
    // The group's search, whose links are relative to the group's folder.
    out += "\" data-search-root=\"";
    shared();
  }
  out += "\">\n<a class=\"skip\" href=\"#main\">Skip to the content</a>\n<header>\n"
         "<nav aria-label=\"Breadcrumb\"><a class=\"home\" href=\"";
  out += head.root;
  out += "index.html\">";
  appendText(out, head.homeText);
  out += "</a>";
  for (const Crumb& crumb : head.crumbs) {
    out += " <span class=\"sep\" aria-hidden=\"true\">›</span> ";
    if (crumb.href.empty()) {
      out += "<span aria-current=\"page\">";
      appendText(out, crumb.text);
      out += "</span>";
    } else {
      out += "<a href=\"";
      appendAttr(out, crumb.href);
      out += "\">";
      appendText(out, crumb.text);
      out += "</a>";
    }
  }
  out += "</nav>\n";
  if (!head.siteLinks.empty()) {
    out += "<nav aria-label=\"Site\" class=\"site-links\">";
    for (const Crumb& link : head.siteLinks) {
      out += "<a href=\"";
      appendAttr(out, link.href);
      out += "\">";
      appendText(out, link.text);
      out += "</a> ";
    }
    out += "</nav>\n";
  }
  out += "<form role=\"search\" class=\"search\" action=\"#\">"
         "<input type=\"search\" id=\"search\" aria-label=\"Search\" placeholder=\"Search names\" "
         "autocomplete=\"off\" spellcheck=\"false\">"
         "<ul id=\"search-results\" aria-label=\"Search results\"></ul></form>\n"
         "</header>\n";
  if (head.membersTree) out += "<nav class=\"members-tree\" id=\"members-tree\" aria-label=\"Members\"></nav>\n";
  out += "<main id=\"main\">\n";
}

void endPage(std::string& out) { out += "</main>\n</body>\n</html>\n"; }

void beginTable(std::string& out, const char* cls, std::string_view label,
                std::initializer_list<const char*> columns) {
  out += "<div class=\"table-wrap\" role=\"region\" tabindex=\"0\" aria-label=\"";
  appendAttr(out, label);
  out += "\">\n<table class=\"";
  out += cls;
  out += "\">\n<thead><tr>";
  for (const char* c : columns) {
    out += "<th scope=\"col\">";
    out += c;
    out += "</th>";
  }
  out += "</tr></thead>\n<tbody>\n";
}

void endTable(std::string& out) { out += "</tbody>\n</table>\n</div>\n"; }

void appendDocLines(std::string& out, const std::vector<std::string>& lines) {
  bool first = true;
  for (const std::string& line : lines) {
    // The break goes before each line but the first, so none trails and an empty list writes
    // nothing.
    if (!first) out += "<br>";
    first = false;
    appendText(out, line);
  }
}

void appendNotes(std::string& out, const std::vector<std::string>& notes) {
  // The list is opened even when there are no notes, so callers check for that first, as
  // writeMemberPage does.
  out += "<ul class=\"notes\">\n";
  for (const std::string& note : notes) {
    out += "<li>";
    appendText(out, note);
    out += "</li>\n";
  }
  out += "</ul>\n";
}

}  // namespace qm::site
