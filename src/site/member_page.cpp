#include "site/member_page.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "site/wiring_page.h"
#include "vb/lexer.h"
#include "vb/module_parser.h"
#include "vb/source_lines.h"

namespace qm::site {

using vb::DeclKind;

namespace {

// The short class of a token's colour, or nullptr for text left plain (identifiers,
// operators, blanks): the source is most of the site's bytes, so only what is coloured
// gets markup.
const char* tokenClass(vb::TokenKind kind) noexcept {
  // The source listing compares these pointers, not the letters, to see whether the colour
  // changes. That works because a class comes from one return; kinds meant to share a colour
  // should share that return too.
  switch (kind) {
    case vb::TokenKind::Keyword: return "k";
    case vb::TokenKind::Comment: return "c";
    case vb::TokenKind::String: return "s";
    case vb::TokenKind::Number: return "n";
    default: return nullptr;
  }
}

struct Section {
  const char* id;
  const char* title;
};

// The declaration groups in the order of the page; properties are written apart.
enum SectionIndex { Events, Properties, Methods, Declares, Enums, Types, Constants, Variables, Implementations, SectionCount };
constexpr Section kSections[SectionCount] = {
    {"sec-events", "Events"},     {"sec-properties", "Properties"}, {"sec-methods", "Methods"},
    {"sec-declares", "Declares"}, {"sec-enums", "Enums"},           {"sec-types", "Types"},
    {"sec-constants", "Constants"}, {"sec-variables", "Variables"}, {"sec-implements", "Implements"},
};

SectionIndex groupOf(DeclKind kind) {
  switch (kind) {
    case DeclKind::Event: return Events;
    case DeclKind::PropertyGet:
    case DeclKind::PropertyLet:
    case DeclKind::PropertySet: return Properties;
    case DeclKind::Sub:
    case DeclKind::Function: return Methods;
    case DeclKind::Declare: return Declares;
    case DeclKind::Enum: return Enums;
    case DeclKind::Type: return Types;
    case DeclKind::Const: return Constants;
    case DeclKind::Variable: return Variables;
    case DeclKind::Implements: return Implementations;
  }
  return Methods;
}

const char* accessorName(DeclKind kind) {
  switch (kind) {
    case DeclKind::PropertyGet: return "Get";
    case DeclKind::PropertyLet: return "Let";
    default: return "Set";
  }
}

void docCell(std::string& out, const vb::Declaration& d) {
  if (!d.doc.empty()) {
    out += "<div class=\"doc\">";
    appendDocLines(out, d.doc);
    out += "</div>";
  }
  if (!d.description.empty()) {
    out += "<div class=\"vbdesc\">";
    appendText(out, d.description);
    out += "</div>";
  }
}

void signature(std::string& out, const vb::Declaration& d) {
  out += "<code>";
  appendText(out, d.signature);
  out += "</code>";
}

// The places that use a declaration, folded under their count.
struct Uses {
  const vb::Module& module;
  const std::vector<std::vector<UsePlace>>* lists;

  // The lists run parallel to the module's declarations, and the index is worked out from the
  // address of d. So d must be an element of that vector; a copy would give a meaningless index.
  // Null covers three cases, which callers treat alike: no lists at all, no entry at this index,
  // or an empty entry.
  const std::vector<UsePlace>* of(const vb::Declaration& d) const {
    if (!lists) return nullptr;
    const auto i = static_cast<std::size_t>(&d - module.declarations.data());
    return i < lists->size() && !(*lists)[i].empty() ? &(*lists)[i] : nullptr;
  }
};

const char* usedWord(DeclKind kind) {
  switch (kind) {
    case DeclKind::Sub:
    case DeclKind::Function:
    case DeclKind::Declare: return "Called from";
    case DeclKind::Event: return "Raised in";
    default: return "Used in";
  }
}

// What the uses of a property's accessor do with it.
const char* accessorUse(DeclKind kind) {
  switch (kind) {
    case DeclKind::PropertyGet: return "Read in";
    case DeclKind::PropertyLet: return "Written in";
    default: return "Set in";
  }
}

void usePlaces(std::string& out, const char* word, const std::vector<UsePlace>& places) {
  out += "<details class=\"uses\"><summary>";
  out += word;
  out += ' ';
  appendNumber(out, static_cast<long long>(places.size()));
  out += places.size() == 1 ? " place" : " places";
  out += "</summary><ul>";
  for (const UsePlace& p : places) {
    out += "<li><a href=\"";
    out += p.href;
    out += "\">";
    appendText(out, p.member);
    if (!p.procedure.empty()) {
      out += " › ";
      appendText(out, p.procedure);
    }
    out += ", line ";
    appendNumber(out, p.line);
    out += "</a></li>";
  }
  out += "</ul></details>";
}

void declarationRow(std::string& out, const vb::Declaration& d, const Uses& uses) {
  out += "<tr><td>";
  lineLink(out, d.line, d.name);
  out += "</td><td>";
  appendText(out, scopeTitle(d.kind, d.scope));
  out += "</td><td>";
  signature(out, d);
  out += "</td><td>";
  docCell(out, d);
  if (const auto* places = uses.of(d)) usePlaces(out, usedWord(d.kind), *places);
  if (!d.fields.empty()) {
    out += "<ul class=\"fields\">";
    for (const vb::Field& f : d.fields) {
      out += "<li>";
      lineLink(out, f.line, f.name);
      if (!f.text.empty() && f.text != f.name) {
        out += " <code>";
        appendText(out, f.text);
        out += "</code>";
      }
      out += "</li>";
    }
    out += "</ul>";
  }
  out += "</td></tr>\n";
}

// One row for the Get, Let and Set of one name, in the order they are written.
void propertyRow(std::string& out, const std::vector<const vb::Declaration*>& accessors,
                 const Uses& uses) {
  out += "<tr><td>";
  lineLink(out, accessors.front()->line, accessors.front()->name);
  out += "</td><td>";
  bool first = true;
  for (const vb::Declaration* a : accessors) {
    if (!first) out += " · ";
    first = false;
    lineLink(out, a->line, accessorName(a->kind));
  }
  // What a caller may do with it: a Get reads it, a Let or a Set writes it.
  const auto isGet = [](const vb::Declaration* a) { return a->kind == DeclKind::PropertyGet; };
  const bool reads = std::any_of(accessors.begin(), accessors.end(), isGet);
  const bool writes = !std::all_of(accessors.begin(), accessors.end(), isGet);
  out += " <span class=\"rw\">";
  out += reads && writes ? "read/write" : (reads ? "read-only" : "write-only");
  out += "</span></td><td>";
  std::vector<std::string_view> scopes;
  for (const vb::Declaration* a : accessors) {
    const std::string_view s = scopeTitle(a->kind, a->scope);
    if (std::find(scopes.begin(), scopes.end(), s) == scopes.end()) scopes.push_back(s);
  }
  for (std::size_t i = 0; i < scopes.size(); ++i) {
    if (i) out += " / ";
    appendText(out, scopes[i]);
  }
  out += "</td><td>";
  for (std::size_t i = 0; i < accessors.size(); ++i) {
    if (i) out += "<br>";
    signature(out, *accessors[i]);
  }
  out += "</td><td>";
  for (const vb::Declaration* a : accessors) docCell(out, *a);
  // Each accessor counts the uses that call it: the reads its Get, the writes its Let or Set.
  for (const vb::Declaration* a : accessors)
    if (const auto* places = uses.of(*a)) usePlaces(out, accessorUse(a->kind), *places);
  out += "</td></tr>\n";
}

void fact(std::string& out, const char* term, std::string_view value) {
  out += "<dt>";
  out += term;
  out += "</dt><dd>";
  appendText(out, value);
  out += "</dd>";
}

// An entry of the page's table of contents: a section's heading and what it counts.
struct TocEntry {
  const char* id;
  const char* title;
  int count = -1;          // -1 for none
  const char* unit = "";   // after the count ("lines"), "" for a count alone
};

// <nav aria-label="On this page">: a link to each section the page holds, in its order.
void tableOfContents(std::string& out, const std::vector<TocEntry>& entries) {
  out += "<nav class=\"toc\" aria-label=\"On this page\"><h2 class=\"toc-title\">On this page</h2><ul>";
  for (const TocEntry& e : entries) {
    out += "<li><a href=\"#";
    out += e.id;
    out += "\">";
    out += e.title;
    if (e.count >= 0) {
      out += " <span class=\"count\">";
      appendNumber(out, e.count);
      if (*e.unit) {
        out += ' ';
        out += e.unit;
      }
      out += "</span>";
    }
    out += "</a></li>";
  }
  out += "</ul></nav>\n";
}

// Lines are written in blocks of this many. A browser then lays out and paints only the
// blocks in view (content-visibility in the stylesheet) instead of the whole source again
// and again while a long page loads: a member of 20,000 lines opens several times faster.
constexpr int kLinesPerBlock = 200;

// With a PagePiece, the page is handed on whenever this much of it is made: the page of a
// member of many megabytes is then never held whole.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

// The id of a declaration or a field in the source: on the name where its line declares it.
struct Anchor {
  int line = 0;
  std::string id;
  std::string_view name;  // as declared
};

// Whether a token of the source is the name an anchor stands for ("Name$" is "Name").
bool namesAnchor(std::string_view token, std::string_view name) {
  return vb::equalsNoCase(vb::withoutTypeSuffix(token), vb::withoutTypeSuffix(name));
}

// The source, a span per line, the designer header folded away in its own block.
void sourceLines(std::string& out, std::string_view text, int headerLastLine,
                 const std::vector<Anchor>& anchors, const MemberPageInput& in, const PagePiece& piece) {
  const vb::SourceLines lines(text);
  const int count = static_cast<int>(lines.size());
  const int header = std::min(headerLastLine, count);
  if (header > 0) {
    out += "<details class=\"designer\"><summary>Designer header, lines 1–";
    appendNumber(out, header);
    out += "</summary>\n";
  }
  out += "<pre class=\"src\" tabindex=\"0\">";

  vb::LexState state;
  auto anchor = anchors.begin();
  static const SourceLinks kNoLinks;
  const SourceLinks& linkList = in.links ? *in.links : kNoLinks;
  auto link = linkList.begin();
  auto dead = in.module.deadCode.begin();
  for (int n = 1; n <= count; ++n) {
    if (piece && out.size() >= kPieceBytes) {
      piece(out);
      out.clear();
    }
    const bool codeStarts = n == header + 1 && header > 0;
    if (codeStarts) out += "</span></pre></details>\n<pre class=\"src\" tabindex=\"0\">";
    const bool blockStarts =
        codeStarts || n == 1 || (n - 1 - (n > header ? header : 0)) % kLinesPerBlock == 0;
    if (blockStarts) {
      if (n > 1 && !codeStarts) out += "</span>";
      out += "<span class=\"ch\">";
    }
    // The line's number is drawn by the stylesheet, so that copying the code copies no
    // number, and made a link by the script where the pointer is, as a declaration's row
    // gets its permalink there: an element more per line or per row makes a long page
    // much slower to open.
    out += "<span id=\"L";
    appendNumber(out, n);
    // Code that is never compiled is shown as such.
    while (dead != in.module.deadCode.end() && dead->last < n) ++dead;
    if (dead != in.module.deadCode.end() && dead->first <= n) out += "\" class=\"dead";
    if (blockStarts) {
      // Each block numbers its own lines from its first, since a block the browser skips
      // counts nothing; the count starts on the line, as the block's own would not reach
      // inside it.
      out += "\" style=\"counter-reset:ln ";
      appendNumber(out, n - 1);
    }
    out += "\">";
    // The line's anchors, each put on the first word of the line that is its name; one
    // whose name the line does not hold (a damaged model) ends the line, empty.
    while (anchor != anchors.end() && anchor->line < n) ++anchor;
    auto lineAnchors = anchor;
    while (anchor != anchors.end() && anchor->line == n) ++anchor;
    std::size_t placed = 0;  // how many of the line's anchors are placed, in order
    const std::size_t lineAnchorCount = static_cast<std::size_t>(anchor - lineAnchors);
    // As written, a byte order mark included: the links' columns count from the line's
    // first byte.
    const std::string_view lineText = lines.raw(static_cast<std::size_t>(n - 1));
    vb::LineLexer lexer(lineText, state);
    while (link != linkList.end() && link->line < n) ++link;
    // Blanks between two tokens of one colour stay inside its span, so that "End Sub"
    // is one span, not two; other blanks stay outside.
    const char* open = nullptr;
    std::string_view blank;
    for (vb::Token t; lexer.next(t);) {
      if (piece && out.size() >= kPieceBytes) {
        piece(out);
        out.clear();
      }
      if (t.kind == vb::TokenKind::Blank) {
        blank = t.text;
        continue;
      }
      const char* cls = tokenClass(t.kind);
      if (cls != open) {
        if (open) out += "</span>";
        appendText(out, blank);
        if (cls) {
          out += "<span class=";
          out += cls;
          out += '>';
        }
        open = cls;
      } else {
        appendText(out, blank);
      }
      blank = {};
      const bool named = placed < lineAnchorCount &&
                         (t.kind == vb::TokenKind::Identifier || t.kind == vb::TokenKind::Keyword) &&
                         namesAnchor(t.text, lineAnchors[static_cast<std::ptrdiff_t>(placed)].name);
      if (named) {
        out += "<span class=\"decl\" id=\"";
        appendAttr(out, lineAnchors[static_cast<std::ptrdiff_t>(placed)].id);
        out += "\">";
        ++placed;
      }
      const std::string_view close = named ? std::string_view("</span>") : std::string_view();
      const auto column = t.text.data() - lineText.data();
      while (link != linkList.end() && link->line == n && link->column < column) ++link;
      if (link != linkList.end() && link->line == n && t.kind == vb::TokenKind::Identifier &&
          link->column == column &&
          static_cast<std::size_t>(link->length) == t.text.size()) {
        const std::string_view href = (*in.targets)[static_cast<std::size_t>(link->target)];
        ++link;
        if (!href.empty()) {
          out += "<a href=\"";
          out += href;
          out += "\">";
          appendText(out, t.text);
          out += "</a>";
          out += close;
          continue;
        }
      }
      appendText(out, t.text);
      out += close;
    }
    if (open) out += "</span>";
    appendText(out, blank);
    for (; placed < lineAnchorCount; ++placed) {
      out += "<a id=\"";
      appendAttr(out, lineAnchors[static_cast<std::ptrdiff_t>(placed)].id);
      out += "\"></a>";
    }
    out += "</span>\n";
  }
  if (count > 0) out += "</span>";
  out += "</pre>\n";
  if (header > 0 && count <= header) out += "</details>\n";
}

}  // namespace

void writeMemberPage(std::string& out, const MemberPageInput& in, const PagePiece& piece) {
  out.clear();
  const vb::Member& member = in.member;
  const vb::Module& module = in.module;
  const std::string_view path = memberPath(member);
  const std::string fileName(memberFileName(member));
  const std::string name = shownName(member, module.name);

  PageHead head;
  head.root = wayBack(in.pagePath);
  head.inGroup = in.inGroup;
  head.title = fileName + " – " + std::string(in.projectName);
  head.homeText = std::string(in.projectName);
  head.crumbs.push_back({vb::kindPluralTitle(member.kind),
                         head.root + "index.html#kind-" + lowerAscii(vb::kindKey(member.kind))});
  head.crumbs.push_back({name, ""});
  head.siteLinks = {{"Index", head.root + "index.html"},
                    {"Symbols", head.root + "symbols.html"},
                    {"References", head.root + "references.html"}};
  if (in.inGroup) head.siteLinks.push_back({"Group", head.root + "../index.html"});
  head.membersTree = true;
  beginPage(out, head);

  out += "<h1>";
  appendText(out, name);
  out += "</h1>\n<dl class=\"facts\">";
  fact(out, "Kind", vb::kindTitle(member.kind));
  fact(out, "File", path);
  std::string lines;
  appendNumber(lines, module.lineCount);
  fact(out, "Lines", lines);
  out += "</dl>\n";

  // The table of contents goes here, once the sections after it are written.
  const std::size_t tocAt = out.size();
  std::vector<TocEntry> toc;

  if (!module.leadingComment.empty()) {
    out += "<p class=\"doc lead\">";
    appendDocLines(out, module.leadingComment);
    out += "</p>\n";
  }

  if (!module.attributes.empty()) {
    toc.push_back({"sec-attributes", "Attributes", static_cast<int>(module.attributes.size())});
    out += "<h2 id=\"sec-attributes\">Attributes</h2>\n";
    beginTable(out, "attrs", "Attributes", {"Attribute", "Value"});
    for (const vb::Attribute& a : module.attributes) {
      out += "<tr><td>";
      lineLink(out, a.line, a.name);
      out += "</td><td><code>";
      appendText(out, a.value);
      out += "</code></td></tr>\n";
    }
    endTable(out);
  }

  if (!module.problems.empty()) {
    toc.push_back({"sec-notes", "Notes on the text", static_cast<int>(module.problems.size())});
    out += "<h2 id=\"sec-notes\">Notes on the text</h2>\n";
    appendNotes(out, module.problems);
  }

  // The declarations of each group in file order; the accessors of one property name
  // (without regard to case) together, at the place of the first.
  std::vector<const vb::Declaration*> groups[SectionCount];
  std::vector<std::vector<const vb::Declaration*>> properties;
  // Each property name's row in `properties`.
  std::unordered_map<std::string_view, std::size_t, vb::NoCaseHash, vb::NoCaseEqual> propertyRows;
  for (const vb::Declaration& d : module.declarations) {
    const SectionIndex g = groupOf(d.kind);
    if (g != Properties) {
      groups[g].push_back(&d);
      continue;
    }
    const auto [row, added] = propertyRows.try_emplace(d.name, properties.size());
    if (added) {
      properties.push_back({&d});
    } else {
      properties[row->second].push_back(&d);
    }
  }
  const Uses uses{module, in.uses};
  for (int g = 0; g < SectionCount; ++g) {
    if (g == Properties ? properties.empty() : groups[g].empty()) continue;
    toc.push_back({kSections[g].id, kSections[g].title,
                   static_cast<int>(g == Properties ? properties.size() : groups[g].size())});
    out += "<h2 id=\"";
    out += kSections[g].id;
    out += "\">";
    out += kSections[g].title;
    out += "</h2>\n";
    if (g == Properties) {
      beginTable(out, "decls", kSections[g].title,
                 {"Name", "Access", "Scope", "Signature", "Documentation"});
      for (const auto& p : properties) propertyRow(out, p, uses);
    } else {
      beginTable(out, "decls", kSections[g].title, {"Name", "Scope", "Signature", "Documentation"});
      for (const vb::Declaration* d : groups[g]) declarationRow(out, *d, uses);
    }
    endTable(out);
  }

  const ControlTreeCounts tree = writeControlTree(out, module, in.orphans ? *in.orphans : vb::OrphanRule());
  if (tree.controls > 0) toc.push_back({"sec-controls", "Controls", tree.controls});
  if (tree.variables > 0) toc.push_back({"sec-withevents", "WithEvents variables", tree.variables});
  if (tree.orphans > 0) toc.push_back({"sec-orphans", "Handlers with no control", tree.orphans});
  toc.push_back({"sec-source", "Source", module.lineCount, module.lineCount == 1 ? "line" : "lines"});
  {
    std::string nav;
    tableOfContents(nav, toc);
    out.insert(tocAt, nav);
  }

  // Each declaration's header line carries an anchor named after it.
  PageIds ids;
  for (const char* reserved : {"main", "search", "search-results", "sec-source"}) ids.claim(reserved);
  for (const Section& g : kSections) ids.claim(g.id);
  for (const char* reserved : {"sec-attributes", "sec-notes", "sec-controls", "sec-withevents", "sec-orphans"})
    ids.claim(reserved);
  std::vector<Anchor> anchors;
  anchors.reserve(module.declarations.size());
  for (const vb::Declaration& d : module.declarations) {
    anchors.push_back({d.line, ids.claim(d.name), d.name});
    // A Type's fields have anchors of their own ("Type.Field"), as declarations do.
    if (d.kind == DeclKind::Type)
      for (const vb::Field& f : d.fields) anchors.push_back({f.line, ids.claim(d.name + "." + f.name), f.name});
  }
  std::stable_sort(anchors.begin(), anchors.end(),
                   [](const Anchor& a, const Anchor& b) { return a.line < b.line; });

  out += "<h2 id=\"sec-source\">Source</h2>\n";
  sourceLines(out, in.text, module.headerLastLine, anchors, in, piece);
  endPage(out);
}

}  // namespace qm::site
