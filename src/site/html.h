#pragma once
// The markup pieces every page of the site is made of, written into one growing buffer.
//
// The site's page contract (browser tests and other tools rely on it):
// - OUTDIR/index.html, OUTDIR/files/<member page path>.html (see memberPagePath),
//   OUTDIR/symbols.html (the initial letters: <li id="sym-A"> ... <li id="sym-other">, each
//   linking its letter's first page), OUTDIR/symbols-<letter>[-<n>].html ("symbols-a.html",
//   "symbols-a-2.html", "symbols-other.html"; lower case, see planSymbolsPages), each a
//   <table class="symbols"> of Name, Kind, Scope, Member and Uses after a
//   <form class="symbol-filter"> (#filter-kind, #filter-scope, #filter-count) that the
//   script shows, OUTDIR/unused.html (<h2 id="sec-unused"> and, when there are such,
//   <h2 id="sec-exported">, each a <table class="unused"> of Line, Name, Kind and Scope, a
//   <tbody> per member headed by a row <tr class="member"> naming it; the index links it from
//   <p class="unused-count">), OUTDIR/references.html, OUTDIR/assets/site.css, site.js and
//   search-index.js (a script that sets window.QM_SEARCH, so search works from file://;
//   each entry [name, kind, member, link, project, signature, first line of documentation],
//   the project "" outside a group and the last two only for declarations),
//   and OUTDIR/assets/manifest.txt. For a group, OUTDIR/index.html is the group's index
//   and each project is a site of its own in OUTDIR/<project folder>/, without assets/ of
//   its own: the stylesheet, the script and the search index are the group's, in
//   OUTDIR/assets/, which alone holds the manifest; the group's search holds every
//   project's entries, each linking from OUTDIR and naming its project as a fifth field.
//   For a folder, the same, with OUTDIR/index.html listing the projects by folder and the
//   groups found, and a page per group at OUTDIR/groups/<name>.html.
// - Every page is HTML5 in UTF-8 with <meta charset="utf-8">, a viewport, a <title> naming
//   the page and the project, the stylesheet and site.js (defer) from assets/ (the group's
//   for a project in a group); site.js adds the search index's script, from the folder of
//   data-search-root (else data-root), when the search box is first used or a hover card
//   needs it, never while the page loads; one
//   <header> holding <nav aria-label="Breadcrumb"> whose first link is
//   <a class="home" href=".../index.html"> (project > kind > member) and a
//   <form role="search"> with <input type="search" id="search" aria-label="Search"> and
//   <ul id="search-results"> (empty until typing, each result <li><a href>, best first);
//   then <main id="main">. <body data-root> holds the way back to the site's root, and in a
//   group data-search-root the way back to the group's, which search results link from.
// - A member page has a <table class="decls"> per group of declarations, each name an
//   <a class="line-link" href="#L<n>"> to its header line; the source is in <pre class="src">,
//   line n being <span id="L<n>">text of line n</span> and "\n", its text content the
//   decoded line as written (control characters HTML cannot carry left out, no line
//   number: CSS counts the lines), with class "dead" on the lines of code that is never
//   compiled (an "#If False" branch). A declaration's name on its header line is
//   <span class="decl" id="<name>">, a field's name on its line in a Type
//   <span class="decl" id="<Type>.<field>"> (an empty <a id> ends the line where a damaged
//   model names what the line does not hold). The
//   designer header's lines sit in <details class="designer">, which the script opens
//   when the location's fragment points into it. A fragment "#L<n>-L<m>" names the lines
//   n to m; the script marks the lines a fragment names (class "hl", on the line and
//   the name for a declaration's anchor) and scrolls the first below the sticky header. Line numbers and
//   a declaration row's permalink (<a class="permalink" href="#<name>">) are links the
//   script lays where the pointer or the focus is, not markup of the page.
// - A control of a form's tree is <span class="ctl" id="ctl-<name>[-<index>]"> around its
//   type, name, index and caption; the first element of an array is inside
//   <span class="ctl-array" id="ctl-<name>">.
// - A name of the source that stands for a definition of the project (or of a project of
//   the group it references) is an <a href> inside its line's span, its text the name as
//   written (a local or a parameter is one, linked to the line that declares it): to
//   "#L<n>" of the same page, "<way back>files/...html#L<n>" of another member,
//   "<way back>../<project folder>/files/...html#L<n>" of another project, and
//   "#ctl-<name>" (or that of another form's page) for a control of the control tree. A
//   declaration's row in its table may end with <details class="uses">, whose <summary>
//   counts the lines that use it and whose list links to each (member, procedure, line).
// - Every page of a project (its members' pages and its index, symbols and references)
//   loads <project root>/members.js (deferred, before site.js), a script that sets
//   window.QM_MEMBERS to the project's members by kind and folder:
//   [[kind title, index anchor, [[folder ("" for none), [[name, page or ""], ...]], ...]], ...],
//   pages relative to the project's root; and holds <nav id="members-tree"
//   aria-label="Members"> between the <header> and <main>, which the script fills with a
//   <details> per kind and folder, each a list of links, the page's own link with
//   aria-current="page". A member page opens with <nav class="toc" aria-label="On this
//   page">, a link to each of its sections: "sec-attributes", "sec-notes", "sec-events",
//   ... "sec-implements", "sec-controls", "sec-withevents", "sec-orphans", "sec-source".
// - A group's and a folder's index draw the projects and their references as an inline
//   <svg> (a <title>, each project an <a href> to its index.html), for 2 to 60 projects.
// - Search results link to files/...html#L<n> for declarations and controls, and to the
//   member page for members and files; the index's links are relative to the site root.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/html_escape.h"
#include "platform/unique_names.h"

namespace qm::site {

// The site's escapes (& < > in text, quotes too in attributes, what HTML cannot carry
// left out), its URLs and its ids, shared with the classic pages' variants.
using html::appendAttr;
using html::appendText;
using html::appendUrl;
using html::idText;

void appendNumber(std::string& out, long long value);
// Appends <a class="line-link" href="#L<line>">text</a>: a name's link to its line of the
// same page.
void lineLink(std::string& out, int line, std::string_view text);

// The way from a page at `relative` ("files/Forms/Main.frm.html") back to the folder it
// is relative to ("../../").
std::string wayBack(std::string_view relative);

// Orders without regard to case, then as written so that the order is total.
bool lessNoCase(std::string_view a, std::string_view b);

// Ids unique within one page: a name as it is when free, else with "-2", "-3", ...
// "L<digits>" is kept for the source lines and never handed out; a name that would start
// with "ctl-", kept for the controls, gets a "_" before it.
class PageIds {
 public:
  PageIds();
  std::string claim(std::string_view name);
  void clear() { ids_.clear(); }

 private:
  UniqueNames<std::string> ids_;  // told apart by case, as ids are
};

struct Crumb {
  std::string text;
  std::string href;  // relative to the page; "" for the page itself
};

struct PageHead {
  std::string title;     // the <title>
  std::string root;      // the way back to the project's root ("", "../", ...)
  // The project is one of a group's: the stylesheet and the script are the group's, one
  // folder above the project's root, and only the search index is the project's own.
  bool inGroup = false;
  std::string homeText;  // the project's name, the breadcrumb's first link
  std::vector<Crumb> crumbs;  // after the home link
  // Links of the site's own nav (index, symbols, references, the group), relative to the page.
  std::vector<Crumb> siteLinks;
  // The page is one of a project's: it loads the project's members.js and holds the empty
  // <nav id="members-tree"> that the script fills.
  bool membersTree = false;
};

// Writes everything from the doctype to the opening <main>; endPage closes it.
void beginPage(std::string& out, const PageHead& head);
void endPage(std::string& out);

// A table inside a region of its own that scrolls sideways when the table is wider than
// the screen, so that a narrow screen never squeezes its columns into broken words. The
// region can take the focus (to scroll it from the keyboard) and is named by `label`.
// beginTable writes up to the opening <tbody>; endTable closes what it opened.
void beginTable(std::string& out, const char* cls, std::string_view label,
                std::initializer_list<const char*> columns);
void endTable(std::string& out);

// The lines of a documentation block, each escaped, joined with <br>.
void appendDocLines(std::string& out, const std::vector<std::string>& lines);

// Notes about a text (what could not be read as it should), as a list of class "notes".
void appendNotes(std::string& out, const std::vector<std::string>& notes);

}  // namespace qm::site
