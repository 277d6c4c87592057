#pragma once
// The pages of a project that sum up its members: the index, the symbols A-Z, the unused
// code and the references; and the index of a group of projects.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_model.h"
#include "vb/model.h"

namespace qm::site {

// Each writes its page into `out` (cleared first).
void writeIndexPage(std::string& out, const ProjectInfo& project, bool inGroup);
void writeReferencesPage(std::string& out, const ProjectInfo& project, bool inGroup);

// The symbols pages. symbols.html lists the initial letters, each with its count, and each
// letter's declarations are on pages of their own, "symbols-a.html", then "symbols-a-2.html"
// ... when a letter has more than `rowsPerPage` of them (a page then stays well under
// half a megabyte and opens at once), those of names that start with no letter A-Z on
// "symbols-other.html". File names are lower case: no two differ by case alone.
struct SymbolsPage {
  std::string file;    // "symbols-a-2.html"
  std::string letter;  // "A", "Other"
  int part = 1, parts = 1;
  std::size_t first = 0, count = 0;  // its rows: SymbolsPlan::order[first, first + count)
};
struct SymbolsPlan {
  std::vector<int> order;  // the project's symbols A-Z, as indexes into ProjectInfo::symbols
  std::vector<SymbolsPage> pages;
};
constexpr std::size_t kSymbolRowsPerPage = 2000;
SymbolsPlan planSymbolsPages(const ProjectInfo& project, std::size_t rowsPerPage = kSymbolRowsPerPage);
void writeSymbolsPage(std::string& out, const ProjectInfo& project, bool inGroup, const SymbolsPlan& plan);
void writeSymbolsLetterPage(std::string& out, const ProjectInfo& project, bool inGroup,
                            const SymbolsPlan& plan, std::size_t page);

// What nothing in the project (nor in a project of its group that uses it) uses: its
// procedures, properties, declares, variables, constants, types and enums with no line that
// names them, in project order. Left out, and counted: what VB calls by itself (event
// handlers, the members of an implemented interface, Sub Main) and what a CallByName
// string names. The public members of an exposed class or user control, or of any in an
// ActiveX project, are apart: other programs may call them.
struct UnusedCode {
  std::vector<int> unused, exported;  // indexes into ProjectInfo::symbols
  int handlers = 0, interfaces = 0, mains = 0, byName = 0;
};
UnusedCode findUnused(const ProjectInfo& project);
void writeUnusedPage(std::string& out, const ProjectInfo& project, bool inGroup);
// A project of a group as its index shows it.
struct GroupEntry {
  std::string name;          // the project's name, else the path as the group gives it
  std::string path;          // as the group lists it
  std::string type;
  std::string folder;        // "<folder>/" of its site, "" when it is missing
  int members = 0;
  int lines = 0;
  bool startup = false;
  std::string problem;       // why it is missing
  // The projects of the group it references, each as (name, folder of its site).
  std::vector<std::pair<std::string, std::string>> references;
};
// Where a group's page lies: at the top of its own site, or in groups/ of a folder's site.
struct GroupPlace {
  std::string root;      // the way back to the site's root ("", "../")
  std::string siteName;  // the folder's name that the home link shows; "" for the group's own
};
void writeGroupIndexPage(std::string& out, const std::string& groupName,
                         const std::vector<GroupEntry>& projects, const GroupPlace& place = {});

// A group found in a folder, as the folder's index lists it.
struct FolderGroup {
  std::string name;
  std::string path;     // relative to the folder
  std::string page;     // "groups/<name>.html", "" when it could not be read
  std::string problem;  // why it could not be read
  int projects = 0;
};
// The index of a folder's site: its projects by the folder that holds them, then its groups.
void writeFolderIndexPage(std::string& out, const std::string& folderName,
                          const std::vector<GroupEntry>& projects, const std::vector<FolderGroup>& groups);

// A page of a group's own that its search finds: a project's index, a group's page.
struct SearchPage {
  std::string name;
  std::string kind;  // "Project", "Group"
  std::string href;  // relative to the group's folder
};

// assets/search-index.js of a project (declarations, members, controls and files), and of
// a group: the group's own pages, then every project's entries, each linking into the
// project's folder and naming the project, for every page of the group.
void writeSearchIndex(std::string& out, const ProjectInfo& project);
void writeGroupSearchIndex(std::string& out, const std::vector<const ProjectInfo*>& projects,
                           const std::vector<SearchPage>& pages);

// members.js of a project: its members by kind and folder as the tree beside each page
// draws them (see the contract in html.h).
void writeMembersData(std::string& out, const ProjectInfo& project);

// assets/site.css and assets/site.js; the symbols pages' filter and the members' tree are
// pieces of their own of them.
std::string_view siteCss();
std::string_view siteJs();
std::string_view symbolsCss();
std::string_view symbolsJs();

}  // namespace qm::site
