#include "site/html.h"

#include <array>
#include <charconv>

namespace qm::site {

namespace {

// What a byte needs in text: kept, escaped, left out, or a look at the bytes that follow
// (the lead bytes of C1 controls and of noncharacters).
enum ByteClass : unsigned char { Keep, Amp, Lt, Gt, Quot, Apos, Drop, LeadC2, LeadEF };

constexpr std::array<ByteClass, 256> makeTable(bool attribute) {
  std::array<ByteClass, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = Drop;
  t['\t'] = Keep;
  t[0x7F] = Drop;
  t['&'] = Amp;
  t['<'] = Lt;
  t['>'] = Gt;
  if (attribute) {
    t['"'] = Quot;
    t['\''] = Apos;
  }
  t[0xC2] = LeadC2;
  t[0xEF] = LeadEF;
  return t;
}

constexpr auto kTextTable = makeTable(false);
constexpr auto kAttrTable = makeTable(true);

// The length of the character at p that text leaves out, 0 for one it keeps.
std::size_t droppedAt(const char* p, const char* end) {
  switch (kTextTable[static_cast<unsigned char>(*p)]) {
    case Drop: return 1;
    case LeadC2:
      // U+0080..U+009F are C2 80..C2 9F.
      return end - p >= 2 && static_cast<unsigned char>(p[1]) >= 0x80 &&
                     static_cast<unsigned char>(p[1]) <= 0x9F
                 ? 2
                 : 0;
    case LeadEF: {
      // U+FDD0..U+FDEF are EF B7 90..EF B7 AF; U+FFFE and U+FFFF are EF BF BE/BF.
      if (end - p < 3) return 0;
      const auto b1 = static_cast<unsigned char>(p[1]), b2 = static_cast<unsigned char>(p[2]);
      return (b1 == 0xB7 && b2 >= 0x90 && b2 <= 0xAF) || (b1 == 0xBF && b2 >= 0xBE) ? 3 : 0;
    }
    default: return 0;
  }
}

void appendEscaped(std::string& out, std::string_view text, const std::array<ByteClass, 256>& table) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && table[static_cast<unsigned char>(*p)] == Keep) ++p;
    out.append(run, p);
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    switch (table[c]) {
      case Amp: out += "&amp;"; ++p; break;
      case Lt: out += "&lt;"; ++p; break;
      case Gt: out += "&gt;"; ++p; break;
      case Quot: out += "&quot;"; ++p; break;
      case Apos: out += "&#39;"; ++p; break;
      case Drop:
      case LeadC2:
      case LeadEF:
        if (const std::size_t dropped = droppedAt(p, end)) {
          p += dropped;
        } else {
          out += *p++;
        }
        break;
      case Keep: break;
    }
  }
}

constexpr std::array<bool, 256> makeUrlSafe() {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (char c : {'-', '.', '_', '~', '/'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr auto kUrlSafe = makeUrlSafe();

}  // namespace

void appendText(std::string& out, std::string_view text) { appendEscaped(out, text, kTextTable); }

void appendAttr(std::string& out, std::string_view text) { appendEscaped(out, text, kAttrTable); }

void appendUrl(std::string& out, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < path.size();) {
    // The characters that need nothing are taken a run at a time.
    std::size_t j = i;
    while (j < path.size() && kUrlSafe[static_cast<unsigned char>(path[j])]) ++j;
    out.append(path.data() + i, j - i);
    if (j == path.size()) break;
    const auto c = static_cast<unsigned char>(path[j]);
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    i = j + 1;
  }
}

std::string idText(std::string_view name) {
  std::string id;
  id.reserve(name.size());
  const char* p = name.data();
  const char* const end = p + name.size();
  while (p < end) {
    const std::size_t dropped = droppedAt(p, end);
    if (dropped > 0 || static_cast<unsigned char>(*p) <= ' ') {
      id += '_';
      p += dropped > 0 ? dropped : 1;
    } else {
      id += *p++;
    }
  }
  return id;
}

void appendNumber(std::string& out, long long value) {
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
  for (char c : relative)
    if (c == '/') way += "../";
  return way;
}

bool lessNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;  // most names to sort share a long start
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y;
  }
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
  const bool lineLike = base.size() > 1 && base[0] == 'L' &&
                        base.find_first_not_of("0123456789", 1) == std::string::npos;
  return ids_.claim(base, lineLike);
}

void beginPage(std::string& out, const PageHead& head) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  appendText(out, head.title);
  const auto shared = [&] {
    out += head.root;
    if (head.inGroup) out += "../";
  };
  out += "</title>\n<link rel=\"stylesheet\" href=\"";
  shared();
  out += "assets/site.css\">\n<script src=\"";
  out += head.root;
  out += "assets/search-index.js\" defer></script>\n<script src=\"";
  shared();
  out += "assets/site.js\" defer></script>\n</head>\n<body data-root=\"";
  out += head.root;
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
         "</header>\n<main id=\"main\">\n";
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
    if (!first) out += "<br>";
    first = false;
    appendText(out, line);
  }
}

void appendNotes(std::string& out, const std::vector<std::string>& notes) {
  out += "<ul class=\"notes\">\n";
  for (const std::string& note : notes) {
    out += "<li>";
    appendText(out, note);
    out += "</li>\n";
  }
  out += "</ul>\n";
}

}  // namespace qm::site
