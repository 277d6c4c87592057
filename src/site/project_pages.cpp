#include "site/project_pages.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/text.h"
#include "site/html.h"
#include "site/project_graph.h"
#include "vb/lexer.h"

namespace qm::site {

namespace {

// The links from one page of a project to its sister pages, leaving out the page named by self.
// The group's index is one folder up, because a grouped project has a folder of its own.
std::vector<Crumb> siteLinks(bool inGroup, const char* self) {
  std::vector<Crumb> links;
  for (const auto& [text, href] : {std::pair{"Index", "index.html"}, {"Symbols", "symbols.html"},
                                   {"References", "references.html"}})
    if (std::string_view(href) != self) links.push_back({text, href});
  if (inGroup) links.push_back({"Group", "../index.html"});
  return links;
}

// The members of one kind as the index lists them: by folder, then by file name.
std::vector<const MemberInfo*> membersOfKind(const ProjectInfo& p, vb::MemberKind kind) {
  std::vector<const MemberInfo*> members;
  for (const MemberInfo& m : p.members)
    if (m.member->kind == kind) members.push_back(&m);
  std::stable_sort(members.begin(), members.end(), [](const MemberInfo* a, const MemberInfo* b) {
    if (!vb::equalsNoCase(a->folder, b->folder)) return lessNoCase(a->folder, b->folder);
    return lessNoCase(a->fileName, b->fileName);
  });
  return members;
}

PageHead projectHead(const ProjectInfo& p, bool inGroup, const char* page, const char* title) {
  PageHead head;
  head.inGroup = inGroup;
  head.homeText = p.project->name;
  head.title = std::string(title) + " – " + p.project->name;
  if (std::string_view(page) != "index.html") head.crumbs.push_back({title, ""});
  head.siteLinks = siteLinks(inGroup, page);
  head.membersTree = true;
  return head;
}

// Takes a plain path and plain text and encodes both. Do not pass a href that has been through
// appendUrl already, or it is encoded twice.
void link(std::string& out, std::string_view href, std::string_view text) {
  out += "<a href=\"";
  appendUrl(out, href);
  out += "\">";
  appendText(out, text);
  out += "</a>";
}

// "1 event handler", "3 event handlers".
std::string counted(int n, std::string_view one, std::string_view many) {
  std::string text = std::to_string(n) + " ";
  text += n == 1 ? one : many;
  return text;
}

// Writes nothing for an empty value, so callers need no test of their own. The term goes out
// unescaped and must be a literal that is valid HTML.
void fact(std::string& out, const char* term, std::string_view value) {
  if (value.empty()) return;
  out += "<dt>";
  out += term;
  out += "</dt><dd>";
  appendText(out, value);
  out += "</dd>";
}

// The order of the rows and sections on the index page. A member of a kind not listed here would
// appear neither in the counts, nor in the total, nor in the member list.
constexpr vb::MemberKind kKinds[] = {vb::MemberKind::Form,         vb::MemberKind::UserControl,
                                     vb::MemberKind::Module,       vb::MemberKind::Class,
                                     vb::MemberKind::PropertyPage, vb::MemberKind::Designer,
                                     vb::MemberKind::UserDocument};

// Brings GUIDs to one form, so that "{ABC}" and "abc" compare equal.
std::string noBraces(std::string_view guid) {
  std::string g = lowerAscii(guid);
  std::erase(g, '{');
  std::erase(g, '}');
  return g;
}

// Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole
// name. Only the last extension is cut: "Lib\MSCOMCTL.OCX" gives "mscomctl".
std::string baseName(std::string_view file) {
  std::string_view f = file.substr(file.find_last_of("/\\") + 1);
  const auto dot = f.rfind('.');
  if (dot != std::string_view::npos) f = f.substr(0, dot);
  return lowerAscii(f);
}

// The library of a control's type, lower case ("mscomctllib" of "MSComctlLib.ListView"),
// "" for VB's own controls and a type without one.
std::string libraryOf(std::string_view type) {
  const auto dot = type.find('.');
  if (dot == std::string_view::npos) return {};
  std::string lib = lowerAscii(type.substr(0, dot));
  return lib == "vb" ? std::string() : lib;
}

// A control's type library ("MSComctlLib" of "MSComctlLib.ListView") is named much like
// the component's file (MSCOMCTL.OCX) more often than not: the guess for a control whose
// member lists no Object line for its library.
bool libraryMatchesFile(const std::string& lib, const std::string& fileBase) {
  // An empty string is a prefix of every other, so without a least length a component with no file
  // name would match every library.
  if (fileBase.size() < 3 || lib.size() < 3) return false;
  return lib.starts_with(fileBase) || fileBase.starts_with(lib);
}

// Looser, to pair a member's libraries with its own Object lines, where the choice is
// among a few: the file's base name without a trailing "32" is a subsequence of the
// library's ("msflxgrd" in "msflexgridlib", "comdlg" of COMDLG32 in "mscomdlg"). Other
// digits stay: "mscomct2" is MSComCtl2's, not MSComctlLib's.
bool libraryLooksLikeFile(const std::string& lib, const std::string& fileBase) {
  if (libraryMatchesFile(lib, fileBase)) return true;
  std::string_view base = fileBase;
  if (base.ends_with("32")) base.remove_suffix(2);
  if (base.size() < 3) return false;
  // Walks the library once and steps through the base at each character that matches in turn. For
  // "msflexgridlib" the "e" and the "i" are passed over and all 8 characters of "msflxgrd" are
  // found; "mscomct2" stops at 7 of 8 in "mscomctllib", which has no "2".
  std::size_t at = 0;
  for (char c : lib)
    if (at < base.size() && c == base[at]) ++at;
  return at == base.size();
}

// Which of the project's components each library of a member's controls comes from.
// A designer header names its components by GUID and file (Object = "{GUID}#2.0#0";
// "MSCOMCTL.OCX") but not their libraries, so the member's libraries are paired with its
// Object lines one to one: first where a name fits only one, then the last one left with
// the last library left. A library left unpaired is absent from the map; its controls go
// by name to a component the member does not list.
struct MemberComponents {
  // Indexes into Project::components, each once, in the order of the member's Object lines.
  std::vector<std::size_t> listed;            // the components its Object lines name
  // Keyed by the lower-case library name, as libraryOf gives it; the value is an index into
  // Project::components, not into listed.
  std::map<std::string, std::size_t> ofLibrary;
};

// Works in three steps: resolve the Object lines to components by GUID, collect the distinct
// libraries of the controls, then pair the two sets until no name decides any more.
MemberComponents componentsOf(const MemberInfo& m, const vb::Project& project) {
  MemberComponents mc;
  for (const std::string& g : m.objectGuids) {
    const std::string guid = noBraces(g);
    for (std::size_t c = 0; c < project.components.size(); ++c) {
      // An empty GUID is skipped, as it would otherwise equal that of any component without one.
      if (guid.empty() || noBraces(project.components[c].guid) != guid) continue;
      // A component named by two Object lines must count once, or it would look like two
      // candidates and block its own pairing.
      if (std::find(mc.listed.begin(), mc.listed.end(), c) == mc.listed.end()) mc.listed.push_back(c);
    }
  }
  std::vector<std::string> libs;
  for (const ControlInfo& ctl : m.controls) {
    std::string lib = libraryOf(ctl.type);
    if (!lib.empty() && std::find(libs.begin(), libs.end(), lib) == libs.end())
      libs.push_back(std::move(lib));
  }
  // One flag per library and one per entry of mc.listed; a set flag takes that side out of the
  // search.
  std::vector<bool> libDone(libs.size()), objDone(mc.listed.size());
  // Here and in pair, l is a position in libs and o a position in mc.listed, which still has to be
  // translated into a component index.
  const auto fits = [&](std::size_t l, std::size_t o) {
    return libraryLooksLikeFile(libs[l], baseName(project.components[mc.listed[o]].file));
  };
  const auto pair = [&](std::size_t l, std::size_t o) {
    mc.ofLibrary[libs[l]] = mc.listed[o];
    libDone[l] = objDone[o] = true;
  };
  // The only free one of `n` that `ok` accepts, or n when none or several do.
  const auto only = [](std::size_t n, const std::vector<bool>& done, auto ok) {
    // n is no valid index, so it can stand for "no single answer"; callers compare the result with
    // the size they passed.
    std::size_t found = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (done[i] || !ok(i)) continue;
      // A second candidate makes the choice ambiguous, and a wrong pairing would also take a
      // component from its real library.
      if (found != n) return n;
      found = i;
    }
    return found;
  };
  // Repeated because each pair removes candidates and may settle another name. With "mscomctl2"
  // before "mscomctllib" and the files mscomctl and mscomct2, the first library fits both files
  // and waits; the second fits only mscomctl, which leaves mscomct2 for the first. It ends because
  // every further round needs a new pair, and pairs are never undone.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t l = 0; l < libs.size(); ++l) {
      if (libDone[l]) continue;
      const std::size_t o = only(mc.listed.size(), objDone, [&](std::size_t i) { return fits(l, i); });
      if (o != mc.listed.size()) {
        pair(l, o);
        changed = true;
      }
    }
    // The same question from the other side: a library that fits several Object lines is still
    // settled when one of those lines fits no other free library.
    for (std::size_t o = 0; o < mc.listed.size(); ++o) {
      if (objDone[o]) continue;
      const std::size_t l = only(libs.size(), libDone, [&](std::size_t i) { return fits(i, o); });
      if (l != libs.size()) {
        pair(l, o);
        changed = true;
      }
    }
  }
  // The last library with the last Object line, unless the library reads like a component
  // the member does not list: the header may keep a line for a component it no longer uses.
  const auto all = [](std::size_t) { return true; };
  // Accepting everything, only() succeeds just when a single item is left, so both results are
  // valid only with one library and one Object line remaining.
  const std::size_t l = only(libs.size(), libDone, all);
  const std::size_t o = only(mc.listed.size(), objDone, all);
  if (l == libs.size() || o == mc.listed.size()) return mc;
  // Returning early leaves the library out of the map, and writeReferencesPage then matches it by
  // name to that unlisted component.
  for (std::size_t c = 0; c < project.components.size(); ++c) {
    const bool listed = std::find(mc.listed.begin(), mc.listed.end(), c) != mc.listed.end();
    if (!listed && libraryMatchesFile(libs[l], baseName(project.components[c].file))) return mc;
  }
  pair(l, o);
  return mc;
}

// The control's type after its library ("ListView" of "MSComctlLib.ListView").
std::string_view controlClassName(std::string_view type) {
  const auto dot = type.find('.');
  return dot == std::string_view::npos ? type : type.substr(dot + 1);
}

// Appends text as a quoted script string. Besides quotes, backslashes and control characters it
// escapes "<", so that no "</script>" can form in the output; UTF-8 bytes above 0x7F pass
// unchanged.
void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    // The characters that need nothing are taken a run at a time.
    std::size_t j = i;
    for (; j < text.size(); ++j) {
      // Unsigned, because where char is signed the bytes of UTF-8 sequences are negative and would
      // count as control characters.
      const auto c = static_cast<unsigned char>(text[j]);
      if (c == '"' || c == '\\' || c < 0x20 || c == '<') break;
    }
    out.append(text.data() + i, j - i);
    if (j == text.size()) break;
    const auto c = static_cast<unsigned char>(text[j]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += text[j];
    } else {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
    i = j + 1;
  }
  out += '"';
}

// An entry of the search index: `tail` is what follows its kind, the member and the link
// as JSON (",\"Main\",\"files/Main.frm.html"), made once for all the entries that share
// them, the string left open for "#L" and the line of an entry that is a line.
struct SearchEntry {
  std::string_view name, kind, tail;
  int line = -1;  // -1: the page itself
  std::string_view project = {};  // the project it lies in, in the search of a group
  // A declaration's signature and first line of documentation, for the hover card.
  std::string_view signature = {}, summary = {};
};

// The tail of the entries of member `member` whose link is `url` (a URL already).
std::string searchTail(std::string_view member, std::string_view url) {
  std::string tail = ",";
  appendJsonString(tail, member);
  tail += ',';
  appendJsonString(tail, url);
  tail.pop_back();  // the closing quote, after the line
  return tail;
}

void writeEntries(std::string& out, const std::vector<SearchEntry>& entries) {
  // Shorter names first, then A-Z: the script then takes the first matches it meets as
  // the best ones and stops early. The entries are sorted by place, so that the sort
  // moves little.
  std::vector<const SearchEntry*> order;
  order.reserve(entries.size());
  for (const SearchEntry& e : entries) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const SearchEntry* a, const SearchEntry* b) {
    if (a->name.size() != b->name.size()) return a->name.size() < b->name.size();
    return lessNoCase(a->name, b->name);
  });
  out.clear();
  out += "window.QM_SEARCH=[\n";
  for (const SearchEntry* e : order) {
    out += '[';
    appendJsonString(out, e->name);
    out += ',';
    appendJsonString(out, e->kind);
    out += e->tail;
    if (e->line >= 0) {
      out += "#L";
      appendNumber(out, e->line);
    }
    out += '"';
    // The project is the fifth field; a declaration's card text the sixth and seventh,
    // the project then "" outside a group.
    if (!e->project.empty() || !e->signature.empty()) {
      out += ',';
      appendJsonString(out, e->project);
    }
    if (!e->signature.empty()) {
      out += ',';
      appendJsonString(out, e->signature);
      if (!e->summary.empty()) {
        out += ',';
        appendJsonString(out, e->summary);
      }
    }
    out += "],\n";
  }
  out += "];\n";
}

// The link to a line of a page.
std::string lineHref(const std::string& page, int line) {
  // The "#L" is added after appendUrl, so it stays a fragment mark. The result is a finished URL:
  // append it as it is, not through link().
  std::string href;
  appendUrl(href, page);
  href += "#L";
  appendNumber(href, line);
  return href;
}

}  // namespace

void writeIndexPage(std::string& out, const ProjectInfo& p, bool inGroup) {
  const vb::Project& project = *p.project;
  out.clear();
  beginPage(out, projectHead(p, inGroup, "index.html", "Index"));
  out += "<h1>";
  appendText(out, project.name);
  out += "</h1>\n<dl class=\"facts\">";
  fact(out, "Version", project.version);
  fact(out, "Type", project.type);
  fact(out, "Startup", project.startup);
  fact(out, "Description", project.description);
  fact(out, "Executable", project.exeName);
  fact(out, "Project file", project.fileName);
  fact(out, "Conditional compilation", project.condComp);
  for (const auto& [key, value] : project.versionTexts) {
    if (value.empty()) continue;
    out += "<dt>";
    appendText(out, key.starts_with("Version") ? key.substr(7) : key);
    out += "</dt><dd>";
    appendText(out, value);
    out += "</dd>";
  }
  out += "</dl>\n";

  out += "<h2 id=\"sec-counts\">Members and lines</h2>\n";
  beginTable(out, "counts", "Members and lines by kind", {"Kind", "Members", "Lines"});
  int allMembers = 0, allLines = 0;
  for (vb::MemberKind kind : kKinds) {
    int members = 0, lines = 0;
    for (const MemberInfo& m : p.members)
      if (m.member->kind == kind) {
        ++members;
        lines += m.lines;
      }
    if (members == 0) continue;
    allMembers += members;
    allLines += lines;
    out += "<tr><th scope=\"row\">";
    out += vb::kindPluralTitle(kind);
    out += "</th><td>";
    appendNumber(out, members);
    out += "</td><td>";
    appendNumber(out, lines);
    out += "</td></tr>\n";
  }
  out += "<tr class=\"total\"><th scope=\"row\">All</th><td>";
  appendNumber(out, allMembers);
  out += "</td><td>";
  appendNumber(out, allLines);
  out += "</td></tr>\n";
  endTable(out);

  out += "<h2 id=\"sec-members\">Members</h2>\n";
  if (p.members.empty()) out += "<p>The project lists no members.</p>\n";
  for (vb::MemberKind kind : kKinds) {
    const std::vector<const MemberInfo*> members = membersOfKind(p, kind);
    if (members.empty()) continue;
    out += "<h3 id=\"kind-";
    out += lowerAscii(vb::kindKey(kind));
    out += "\">";
    out += vb::kindPluralTitle(kind);
    out += "</h3>\n";
    const bool severalFolders = members.front()->folder != members.back()->folder;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const MemberInfo& m = *members[i];
      if (i == 0 || !vb::equalsNoCase(m.folder, members[i - 1]->folder)) {
        if (i) out += "</ul>\n";
        if (severalFolders || !m.folder.empty()) {
          out += "<h4>";
          appendText(out, m.folder.empty() ? std::string_view("The project's folder") : m.folder);
          out += "</h4>\n";
        }
        out += "<ul class=\"members\">\n";
      }
      if (m.page.empty()) {
        out += "<li class=\"missing\"><span class=\"file\">";
        appendText(out, m.fileName);
        out += "</span> <span class=\"problem\">missing: ";
        appendText(out, m.member->problem);
        out += "</span></li>\n";
        continue;
      }
      out += "<li>";
      link(out, m.page, m.fileName);
      if (!m.name.empty() && !vb::equalsNoCase(m.name, memberBaseName(*m.member))) {
        out += " <span class=\"name\">";
        appendText(out, m.name);
        out += "</span>";
      }
      if (!m.summary.empty()) {
        out += " <span class=\"summary\">";
        appendText(out, m.summary);
        out += "</span>";
      }
      out += "</li>\n";
    }
    out += "</ul>\n";
  }

  if (!project.problems.empty()) {
    out += "<h2 id=\"sec-notes\">Notes on the project file</h2>\n";
    appendNotes(out, project.problems);
  }
  {
    const UnusedCode unused = findUnused(p);
    out += "<p class=\"unused-count\">";
    link(out, "unused.html", counted(static_cast<int>(unused.unused.size()), "declaration", "declarations") +
                                 " that nothing uses");
    if (!unused.exported.empty()) {
      out += " (and ";
      out += counted(static_cast<int>(unused.exported.size()), "public member", "public members");
      out += " that other programs may call)";
    }
    out += "</p>\n";
  }
  out += "<p class=\"more\">";
  link(out, "symbols.html", "Every declaration, A–Z");
  out += " · ";
  link(out, "references.html", "References and components");
  out += "</p>\n";
  endPage(out);
}

namespace {

// The letter a name is listed under: A-Z without regard to case, '\0' for any other start.
char letterOf(std::string_view name) {
  const char c = name.empty() ? '\0' : name[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return c;
  return '\0';
}

// The rows of a table of declarations, each name a link to its line. End tags of cells
// and rows are left out, as HTML allows: such a table may hold thousands of rows.
class DeclRows {
 public:
  explicit DeclRows(const ProjectInfo& p) : p_(p) {
    // Each member's URL and link, made once: a member declares many of the rows.
    urls_.reserve(p.members.size());
    memberLinks_.reserve(p.members.size());
    for (const MemberInfo& m : p.members) {
      appendUrl(urls_.emplace_back(), m.page);
      if (m.page.empty()) {
        appendText(memberLinks_.emplace_back(), m.name);
      } else {
        link(memberLinks_.emplace_back(), m.page, m.name);
      }
    }
  }
  // A member that lost its page (it could not be read again or written) keeps its rows,
  // without links.
  void name(std::string& out, const SymbolInfo& s) const {
    const auto member = static_cast<std::size_t>(s.member);
    const bool hasPage = !p_.members[member].page.empty();
    if (hasPage) {
      out += "<a href=\"";
      out += urls_[member];
      out += "#L";
      appendNumber(out, s.line);
      out += "\">";
    }
    appendText(out, s.name);
    if (hasPage) out += "</a>";
  }
  const std::string& member(const SymbolInfo& s) const {
    return memberLinks_[static_cast<std::size_t>(s.member)];
  }

 private:
  const ProjectInfo& p_;
  std::vector<std::string> urls_, memberLinks_;
};

std::string lowerLetter(const std::string& letter) { return lowerAscii(letter); }

// The letters' nav of the symbols pages, each letter a link to its first page.
void letterNav(std::string& out, const SymbolsPlan& plan, std::string_view current) {
  out += "<nav aria-label=\"Initial letters\" class=\"letters\">";
  for (const SymbolsPage& page : plan.pages) {
    if (page.part != 1) continue;
    if (page.letter == current) {
      out += "<a href=\"";
      appendUrl(out, page.file);
      out += "\" aria-current=\"page\">";
    } else {
      out += "<a href=\"";
      appendUrl(out, page.file);
      out += "\">";
    }
    out += page.letter;
    out += "</a> ";
  }
  out += "</nav>\n";
}

}  // namespace

SymbolsPlan planSymbolsPages(const ProjectInfo& p, std::size_t rowsPerPage) {
  SymbolsPlan plan;
  if (rowsPerPage == 0) rowsPerPage = 1;
  plan.order.reserve(p.symbols.size());
  for (std::size_t i = 0; i < p.symbols.size(); ++i) plan.order.push_back(static_cast<int>(i));
  const auto name = [&](int i) -> const std::string& { return p.symbols[static_cast<std::size_t>(i)].name; };
  // A to Z, then the names that start otherwise.
  std::stable_sort(plan.order.begin(), plan.order.end(), [&](int a, int b) {
    const char la = letterOf(name(a)), lb = letterOf(name(b));
    if ((la == '\0') != (lb == '\0')) return lb == '\0';
    return lessNoCase(name(a), name(b));
  });
  for (std::size_t from = 0; from < plan.order.size();) {
    const char l = letterOf(name(plan.order[from]));
    std::size_t to = from;
    while (to < plan.order.size() && letterOf(name(plan.order[to])) == l) ++to;
    const std::string letter = l ? std::string(1, l) : std::string("Other");
    const std::size_t n = to - from;
    const int parts = static_cast<int>((n + rowsPerPage - 1) / rowsPerPage);
    for (int part = 1; part <= parts; ++part) {
      SymbolsPage& page = plan.pages.emplace_back();
      page.letter = letter;
      page.file = "symbols-" + lowerLetter(letter);
      if (part > 1) page.file += "-" + std::to_string(part);
      page.file += ".html";
      page.part = part;
      page.parts = parts;
      page.first = from + static_cast<std::size_t>(part - 1) * rowsPerPage;
      page.count = std::min(rowsPerPage, to - page.first);
    }
    from = to;
  }
  return plan;
}

void writeSymbolsPage(std::string& out, const ProjectInfo& p, bool inGroup, const SymbolsPlan& plan) {
  out.clear();
  beginPage(out, projectHead(p, inGroup, "symbols.html", "Symbols"));
  out += "<h1>Symbols</h1>\n";
  if (plan.pages.empty()) {
    out += "<p>The project declares nothing.</p>\n";
    endPage(out);
    return;
  }
  out += "<p>";
  appendNumber(out, static_cast<long long>(plan.order.size()));
  out += " declarations by the letter they start with. ";
  link(out, "unused.html", "Unused code");
  out += " lists those that nothing uses.</p>\n";
  // Each letter once, with its count and its pages; "sym-A" is where a letter's
  // declarations were listed when one page held them all.
  out += "<ul class=\"letter-index\">\n";
  for (std::size_t k = 0; k < plan.pages.size();) {
    const SymbolsPage& first = plan.pages[k];
    std::size_t count = 0;
    std::size_t end = k;
    for (; end < plan.pages.size() && plan.pages[end].letter == first.letter; ++end)
      count += plan.pages[end].count;
    out += "<li id=\"sym-";
    out += first.letter == "Other" ? std::string("other") : first.letter;
    out += "\"><a href=\"";
    appendUrl(out, first.file);
    out += "\">";
    out += first.letter;
    out += "</a> <span class=\"count\">";
    appendNumber(out, static_cast<long long>(count));
    out += "</span>";
    if (first.parts > 1) {
      out += " <span class=\"parts\">pages";
      for (std::size_t j = k; j < end; ++j) {
        out += " <a href=\"";
        appendUrl(out, plan.pages[j].file);
        out += "\" aria-label=\"";
        out += first.letter;
        out += ", page ";
        appendNumber(out, plan.pages[j].part);
        out += "\">";
        appendNumber(out, plan.pages[j].part);
        out += "</a>";
      }
      out += "</span>";
    }
    out += "</li>\n";
    k = end;
  }
  out += "</ul>\n";
  endPage(out);
}

void writeSymbolsLetterPage(std::string& out, const ProjectInfo& p, bool inGroup, const SymbolsPlan& plan,
                            std::size_t k) {
  const SymbolsPage& page = plan.pages[k];
  std::string title = "Symbols: " + page.letter;
  if (page.parts > 1) title += " (" + std::to_string(page.part) + " of " + std::to_string(page.parts) + ")";
  out.clear();
  PageHead head = projectHead(p, inGroup, "", title.c_str());
  head.crumbs.front() = {"Symbols", "symbols.html"};
  head.crumbs.push_back({page.parts > 1 ? page.letter + " " + std::to_string(page.part) : page.letter, ""});
  beginPage(out, head);
  out += "<h1>";
  appendText(out, title);
  out += "</h1>\n";
  letterNav(out, plan, page.letter);
  if (page.parts > 1) {
    out += "<nav aria-label=\"Pages of ";
    out += page.letter;
    out += "\" class=\"parts\">";
    for (const SymbolsPage& other : plan.pages) {
      if (other.letter != page.letter) continue;
      out += "<a href=\"";
      appendUrl(out, other.file);
      out += other.part == page.part ? "\" aria-current=\"page\">" : "\">";
      appendNumber(out, other.part);
      out += "</a> ";
    }
    out += "</nav>\n";
  }
  // The filter's choices are the kinds and scopes of this page's rows; the script shows
  // it and hides the rows it leaves out. Without the script every row is shown.
  std::vector<std::string_view> kinds, scopes;
  const auto add = [](std::vector<std::string_view>& v, std::string_view x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
  };
  for (std::size_t r = page.first; r < page.first + page.count; ++r) {
    const SymbolInfo& s = p.symbols[static_cast<std::size_t>(plan.order[r])];
    add(kinds, declKindTitle(s.kind));
    add(scopes, scopeTitle(s.kind, s.scope));
  }
  std::sort(kinds.begin(), kinds.end());
  std::sort(scopes.begin(), scopes.end());
  out += "<form class=\"symbol-filter\" hidden aria-label=\"Filter the symbols\">";
  const auto select = [&](const char* id, const char* label, const char* every,
                          const std::vector<std::string_view>& v) {
    out += "<label>";
    out += label;
    out += " <select id=\"";
    out += id;
    out += "\"><option value=\"\">";
    out += every;
    out += "</option>";
    for (std::string_view x : v) {
      out += "<option>";
      appendText(out, x);
      out += "</option>";
    }
    out += "</select></label> ";
  };
  select("filter-kind", "Kind", "Every kind", kinds);
  select("filter-scope", "Scope", "Every scope", scopes);
  out += "<output id=\"filter-count\" aria-live=\"polite\"></output></form>\n";
  const DeclRows rows(p);
  beginTable(out, "symbols", title, {"Name", "Kind", "Scope", "Member", "Uses"});
  for (std::size_t r = page.first; r < page.first + page.count; ++r) {
    const SymbolInfo& s = p.symbols[static_cast<std::size_t>(plan.order[r])];
    out += "<tr><td>";
    rows.name(out, s);
    out += "<td>";
    out += declKindTitle(s.kind);
    out += "<td>";
    out += scopeTitle(s.kind, s.scope);
    out += "<td>";
    out += rows.member(s);
    out += "<td>";
    appendNumber(out, s.listedUses);
    out += '\n';
  }
  endTable(out);
  endPage(out);
}

UnusedCode findUnused(const ProjectInfo& p) {
  UnusedCode found;
  const std::string_view type = p.project->type;
  const bool activeX = vb::equalsNoCase(type, "OleDll") || vb::equalsNoCase(type, "OleExe") ||
                       vb::equalsNoCase(type, "Control");
  for (std::size_t i = 0; i < p.symbols.size(); ++i) {
    const SymbolInfo& s = p.symbols[i];
    if (s.uses > 0 || s.kind == vb::DeclKind::Event || s.kind == vb::DeclKind::Implements) continue;
    switch (s.entry) {
      case Entry::Handler: ++found.handlers; continue;
      case Entry::Interface: ++found.interfaces; continue;
      case Entry::Main: ++found.mains; continue;
      case Entry::ByName: ++found.byName; continue;
      case Entry::None: break;
    }
    const MemberInfo& m = p.members[static_cast<std::size_t>(s.member)];
    const bool callable =
        m.member->kind == vb::MemberKind::Class || m.member->kind == vb::MemberKind::UserControl;
    const bool exported = callable && (activeX || m.exposed) &&
                          std::string_view(scopeTitle(s.kind, s.scope)) == "Public";
    (exported ? found.exported : found.unused).push_back(static_cast<int>(i));
  }
  return found;
}

namespace {

// The declarations in project order, each member's under a row of its own that names it:
// a page of many thousands of rows then names each member once.
void unusedTable(std::string& out, const ProjectInfo& p, const DeclRows& rows, const std::vector<int>& symbols,
                 std::string_view label) {
  beginTable(out, "unused", label, {"Line", "Name", "Kind", "Scope"});
  int member = -1;
  for (const int i : symbols) {
    const SymbolInfo& s = p.symbols[static_cast<std::size_t>(i)];
    if (s.member != member) {
      if (member != -1) out += "</tbody>\n<tbody>\n";
      member = s.member;
      out += "<tr class=\"member\"><th colspan=\"4\" scope=\"rowgroup\">";
      out += rows.member(s);
      out += '\n';
    }
    out += "<tr><td>";
    appendNumber(out, s.line);
    out += "<td>";
    rows.name(out, s);
    out += "<td>";
    out += declKindTitle(s.kind);
    out += "<td>";
    out += scopeTitle(s.kind, s.scope);
    out += '\n';
  }
  endTable(out);
}

}  // namespace

void writeUnusedPage(std::string& out, const ProjectInfo& p, bool inGroup) {
  const UnusedCode found = findUnused(p);
  out.clear();
  beginPage(out, projectHead(p, inGroup, "unused.html", "Unused code"));
  out += "<h1>Unused code</h1>\n<p class=\"about\">The procedures, properties, declares, variables, "
         "constants, types and enums that no line of the project";
  if (inGroup) out += " or of the projects of its group";
  out += " names. Left out, because VB or other code reaches them without naming them: event handlers (";
  appendNumber(out, found.handlers);
  out += "), members of an interface the member implements (";
  appendNumber(out, found.interfaces);
  out += "), Sub Main (";
  appendNumber(out, found.mains);
  out += ") and procedures named in a CallByName string (";
  appendNumber(out, found.byName);
  out += "); a procedure given to AddressOf is used where AddressOf names it. Events are not "
         "listed; an enum or a type is used when one of its members or fields is.</p>\n";
  const DeclRows rows(p);
  out += "<h2 id=\"sec-unused\">Used nowhere</h2>\n";
  if (found.unused.empty()) {
    out += "<p>Everything the project declares is used.</p>\n";
  } else {
    out += "<p>";
    out += counted(static_cast<int>(found.unused.size()), "declaration", "declarations");
    out += ".</p>\n";
    unusedTable(out, p, rows, found.unused, "Used nowhere");
  }
  if (!found.exported.empty()) {
    out += "<h2 id=\"sec-exported\">May be called by other programs</h2>\n<p>";
    out += counted(static_cast<int>(found.exported.size()), "public member", "public members");
    out += " of classes and user controls that other programs can create";
    out += ": nothing here uses them, but a program that references the compiled project may.</p>\n";
    unusedTable(out, p, rows, found.exported, "May be called by other programs");
  }
  endPage(out);
}

void writeReferencesPage(std::string& out, const ProjectInfo& p, bool inGroup) {
  const vb::Project& project = *p.project;
  out.clear();
  beginPage(out, projectHead(p, inGroup, "references.html", "References"));
  out += "<h1>References and components</h1>\n<h2 id=\"sec-references\">References</h2>\n";
  if (project.references.empty()) {
    out += "<p>The project lists no references.</p>\n";
  } else {
    beginTable(out, "refs", "References", {"Description", "Kind", "GUID", "Version", "Path"});
    for (const vb::Reference& r : project.references) {
      out += "<tr><td>";
      // A project of the group has no description: its file names it.
      const std::string_view path = r.path;
      appendText(out, r.isProject && r.description.empty()
                          ? path.substr(path.find_last_of("/\\") + 1)
                          : std::string_view(r.description));
      out += "</td><td>";
      out += r.isProject ? "Project" : "Type library";
      out += "</td><td><code>";
      appendText(out, r.guid);
      out += "</code></td><td>";
      appendText(out, r.version);
      out += "</td><td><code>";
      appendText(out, r.path);
      out += "</code></td></tr>\n";
    }
    endTable(out);
  }

  out += "<h2 id=\"sec-components\">Components</h2>\n";
  if (project.components.empty()) {
    out += "<p>The project lists no components.</p>\n";
  } else {
    std::vector<MemberComponents> ofMember;
    ofMember.reserve(p.members.size());
    for (const MemberInfo& m : p.members) ofMember.push_back(componentsOf(m, project));
    beginTable(out, "refs", "Components", {"File", "GUID", "Version", "Used by"});
    for (std::size_t c = 0; c < project.components.size(); ++c) {
      const vb::Component& component = project.components[c];
      out += "<tr><td><code>";
      appendText(out, component.file);
      out += "</code></td><td><code>";
      appendText(out, component.guid);
      out += "</code></td><td>";
      appendText(out, component.version);
      out += "</td><td>";
      const std::string fileBase = baseName(component.file);
      std::string users;      // the members with the controls of it they hold
      std::string listedBy;   // the members whose header names it without using it
      for (std::size_t i = 0; i < p.members.size(); ++i) {
        const MemberInfo& m = p.members[i];
        const MemberComponents& mc = ofMember[i];
        if (m.page.empty()) continue;
        const bool listed = std::find(mc.listed.begin(), mc.listed.end(), c) != mc.listed.end();
        // The controls of it, an array once with its count of elements.
        std::vector<std::pair<const ControlInfo*, int>> controls;
        std::unordered_map<std::string_view, std::size_t, vb::NoCaseHash, vb::NoCaseEqual> ofName;
        for (const ControlInfo& ctl : m.controls) {
          const std::string lib = libraryOf(ctl.type);
          if (lib.empty()) continue;
          const auto paired = mc.ofLibrary.find(lib);
          const bool ofThis = paired != mc.ofLibrary.end()
                                  ? paired->second == c
                                  : !listed && libraryMatchesFile(lib, fileBase);
          if (!ofThis) continue;
          const auto [same, added] = ofName.try_emplace(ctl.name, controls.size());
          if (added) {
            controls.emplace_back(&ctl, 1);
          } else {
            ++controls[same->second].second;
          }
        }
        if (controls.empty()) {
          if (listed) {
            if (!listedBy.empty()) listedBy += ", ";
            link(listedBy, m.page, m.name);
          }
          continue;
        }
        if (!users.empty()) users += "<br>";
        link(users, m.page, m.name);
        for (std::size_t k = 0; k < controls.size(); ++k) {
          const ControlInfo& ctl = *controls[k].first;
          users += k ? ", " : ": ";
          users += "<a href=\"";
          users += lineHref(m.page, ctl.line);
          users += "\">";
          appendText(users, ctl.name);
          users += "</a> <span class=\"ctl-type\">";
          appendText(users, controlClassName(ctl.type));
          users += "</span>";
          if (controls[k].second > 1) {
            users += " (";
            appendNumber(users, controls[k].second);
            users += " elements)";
          }
        }
      }
      if (users.empty()) {
        out += "<span class=\"problem\">unused</span>";
        if (!listedBy.empty()) out += ", listed by ";
      } else {
        out += users;
        if (!listedBy.empty()) out += "<br>Listed, no control of it: ";
      }
      out += listedBy;
      out += "</td></tr>\n";
    }
    endTable(out);
  }

  if (!project.relatedDocs.empty() || !project.resFile.empty()) {
    out += "<h2 id=\"sec-other\">Other files</h2>\n<ul>\n";
    for (const std::string& doc : project.relatedDocs) {
      out += "<li>Related document: <code>";
      appendText(out, doc);
      out += "</code></li>\n";
    }
    if (!project.resFile.empty()) {
      out += "<li>Resource file: <code>";
      appendText(out, project.resFile);
      out += "</code></li>\n";
    }
    out += "</ul>\n";
  }
  endPage(out);
}

namespace {

// The rows of a table of projects, each linking to its site below `root`.
// A project or group that could not be read, in a table's first cell: its name and why.
void missingName(std::string& out, std::string_view name, std::string_view problem) {
  appendText(out, name);
  out += " <span class=\"problem\">missing: ";
  appendText(out, problem);
  out += "</span>";
}

void projectRows(std::string& out, const std::vector<const GroupEntry*>& projects, std::string_view root,
                 std::string_view label) {
  beginTable(out, "projects", label, {"Project", "Type", "Members", "Lines", "References", "File"});
  for (const GroupEntry* p : projects) {
    const GroupEntry& e = *p;
    out += "<tr><td>";
    if (e.folder.empty()) {
      missingName(out, e.name, e.problem);
    } else {
      link(out, std::string(root) + e.folder + "index.html", e.name);
    }
    if (e.startup) out += " <span class=\"startup\">(startup project)</span>";
    out += "</td><td>";
    appendText(out, e.type);
    out += "</td><td>";
    if (!e.folder.empty()) appendNumber(out, e.members);
    out += "</td><td>";
    if (!e.folder.empty()) appendNumber(out, e.lines);
    out += "</td><td>";
    for (std::size_t i = 0; i < e.references.size(); ++i) {
      if (i) out += ", ";
      link(out, std::string(root) + e.references[i].second + "index.html", e.references[i].first);
    }
    out += "</td><td><code>";
    appendText(out, e.path);
    out += "</code></td></tr>\n";
  }
  endTable(out);
}

}  // namespace

void writeGroupIndexPage(std::string& out, const std::string& groupName,
                         const std::vector<GroupEntry>& projects, const GroupPlace& place) {
  out.clear();
  PageHead head;
  head.root = place.root;
  if (place.siteName.empty()) {
    head.homeText = groupName;
  } else {
    head.homeText = place.siteName;
    head.crumbs.push_back({"Group " + groupName, ""});
  }
  head.title = "Group – " + groupName;
  beginPage(out, head);
  out += "<h1>";
  appendText(out, groupName);
  out += "</h1>\n<h2 id=\"sec-projects\">Projects</h2>\n";
  std::vector<const GroupEntry*> rows;
  for (const GroupEntry& e : projects) rows.push_back(&e);
  writeProjectGraph(out, rows, place.root);
  projectRows(out, rows, place.root, "Projects");
  endPage(out);
}

void writeFolderIndexPage(std::string& out, const std::string& folderName,
                          const std::vector<GroupEntry>& projects, const std::vector<FolderGroup>& groups) {
  out.clear();
  PageHead head;
  head.homeText = folderName;
  head.title = "Projects – " + folderName;
  beginPage(out, head);
  out += "<h1>";
  appendText(out, folderName);
  out += "</h1>\n<h2 id=\"sec-projects\">Projects</h2>\n";
  // The projects by the folder that holds them, the folders A-Z, the top one first.
  std::map<std::string, std::vector<const GroupEntry*>, bool (*)(std::string_view, std::string_view)> byFolder(
      [](std::string_view a, std::string_view b) { return lessNoCase(a, b); });
  for (const GroupEntry& e : projects) {
    const std::size_t slash = e.path.rfind('/');
    byFolder[slash == std::string::npos ? std::string() : e.path.substr(0, slash)].push_back(&e);
  }
  {
    std::vector<const GroupEntry*> all;
    for (const GroupEntry& e : projects) all.push_back(&e);
    writeProjectGraph(out, all, "");
  }
  PageIds ids;
  for (const auto& [folder, rows] : byFolder) {
    const std::string shown = folder.empty() ? "(top folder)" : folder;
    out += "<h3 id=\"";
    appendAttr(out, ids.claim("folder-" + shown));
    out += "\">";
    appendText(out, shown);
    out += "</h3>\n";
    projectRows(out, rows, "", "Projects in " + shown);
  }
  out += "<h2 id=\"sec-groups\">Groups</h2>\n";
  if (groups.empty()) {
    out += "<p>The folder holds no group.</p>\n";
  } else {
    beginTable(out, "groups", "Groups", {"Group", "Projects", "File"});
    for (const FolderGroup& g : groups) {
      out += "<tr><td>";
      if (g.page.empty()) {
        missingName(out, g.name, g.problem);
      } else {
        link(out, g.page, g.name);
      }
      out += "</td><td>";
      if (!g.page.empty()) appendNumber(out, g.projects);
      out += "</td><td><code>";
      appendText(out, g.path);
      out += "</code></td></tr>\n";
    }
    endTable(out);
  }
  endPage(out);
}

namespace {

// The entries of project `p` (declarations, members, controls and files), their links
// after `prefix` (its folder in a group's search, "" for its own) and each naming
// `project` when given. `tails` holds what the entries view.
void addProjectEntries(std::vector<SearchEntry>& entries, std::deque<std::string>& tails,
                       const ProjectInfo& p, std::string_view prefix, std::string_view project) {
  // Each member's tail, made once; the entries hold views of them.
  const std::size_t first = tails.size();
  for (const MemberInfo& m : p.members) {
    std::string url;
    appendUrl(url, prefix);
    appendUrl(url, m.page);
    tails.push_back(searchTail(m.name, url));
  }
  // What lies in a member that has no page is left out: a result is there to be followed.
  for (const SymbolInfo& s : p.symbols) {
    const auto member = static_cast<std::size_t>(s.member);
    if (p.members[member].page.empty()) continue;
    entries.push_back({s.name, declKindTitle(s.kind), tails[first + member], s.line, project,
                       s.signature, s.summary});
  }
  for (std::size_t k = 0; k < p.members.size(); ++k) {
    const MemberInfo& m = p.members[k];
    if (m.page.empty()) continue;
    const std::string_view tail = tails[first + k];
    entries.push_back({m.name, vb::kindTitle(m.member->kind), tail, -1, project});
    if (m.fileName != m.name) entries.push_back({m.fileName, "File", tail, -1, project});
    // A control array is one entry, at its first element: its elements share the name.
    std::unordered_set<std::string> arrays;
    for (const ControlInfo& c : m.controls)
      if (arrays.insert(lowerAscii(c.name)).second) entries.push_back({c.name, c.type, tail, c.line, project});
  }
}

}  // namespace

void writeMembersData(std::string& out, const ProjectInfo& p) {
  out.clear();
  out += "window.QM_MEMBERS=[";
  bool firstKind = true;
  for (vb::MemberKind kind : kKinds) {
    // As the index lists them.
    const std::vector<const MemberInfo*> members = membersOfKind(p, kind);
    if (members.empty()) continue;
    if (!firstKind) out += ',';
    firstKind = false;
    out += "\n[";
    appendJsonString(out, vb::kindPluralTitle(kind));
    out += ',';
    appendJsonString(out, "kind-" + lowerAscii(vb::kindKey(kind)));
    out += ",[";
    for (std::size_t i = 0; i < members.size(); ++i) {
      const MemberInfo& m = *members[i];
      const bool folderStarts = i == 0 || !vb::equalsNoCase(m.folder, members[i - 1]->folder);
      if (folderStarts) {
        if (i) out += "]],";
        out += '[';
        appendJsonString(out, m.folder);
        out += ",[";
      } else {
        out += ',';
      }
      out += '[';
      appendJsonString(out, m.name.empty() ? m.fileName : m.name);
      out += ',';
      appendJsonString(out, m.page);
      out += ']';
    }
    out += "]]]]";
  }
  out += "];\n";
}

void writeSearchIndex(std::string& out, const ProjectInfo& p) {
  std::deque<std::string> tails;
  std::vector<SearchEntry> entries;
  entries.reserve(p.symbols.size() + 2 * p.members.size());
  addProjectEntries(entries, tails, p, "", "");
  writeEntries(out, entries);
}

void writeGroupSearchIndex(std::string& out, const std::vector<const ProjectInfo*>& projects,
                           const std::vector<SearchPage>& pages) {
  std::deque<std::string> tails;
  std::vector<SearchEntry> entries;
  for (const SearchPage& page : pages) {
    std::string url;
    appendUrl(url, page.href);
    tails.push_back(searchTail("", url));
    entries.push_back({page.name, page.kind, tails.back()});
  }
  for (const ProjectInfo* p : projects)
    addProjectEntries(entries, tails, *p, p->folder, p->project->name);
  writeEntries(out, entries);
}

}  // namespace qm::site
