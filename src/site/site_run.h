#pragma once
// The documentation site: reads a project (.vbp), a group (.vbg) or every project and
// group under a folder, with every member kind, and writes index.html, a page per member under files/, symbols.html and a page per initial letter, unused.html, references.html
// and assets/ into the output folder. Progress goes through the view as in the classic
// run: one row per member (its path), set to Writing while it is read and written, then
// Ok or Error; the bar counts members; the status text names the step.
#include <string>
#include <vector>

#include "platform/problem.h"

namespace qm {
class MainView;
}

namespace qm::site {

struct SiteOptions {
  // Absolute path of the .vbp or .vbg, or of a folder: every .vbp and .vbg in it and below
  // it (extensions in any case; hidden folders and the output folder left out) makes one
  // site, each project a site of its own in it as in a group, documented once however
  // many groups list it, with an index of the projects by folder, a page per group in
  // groups/, and one search over everything.
  std::u16string input;
  std::u16string outputFolder;       // absolute path of OUTDIR
  std::string encoding = "windows-1252";
  // Threads that read members and make their pages at once; the site is the same for
  // every number.
  int workers = 1;
  // The folder every file read must lie in (absolute); empty: the version-control checkout
  // that holds the input, else anywhere; for a folder, the folder itself.
  std::u16string root = {};
};

struct SiteResult {
  int members = 0;      // rows of the run
  int documented = 0;   // members whose page was written from their source
  // One Error per member (or project of a group) that could not be documented, in project
  // order, its path the member's row text: "file not found", "<the system's reason>".
  std::vector<Problem> problems;
  // Warnings about the input that did not stop the run (a member listed twice, an unclosed
  // Begin block at line 12 of PATH, a project the group lists that is missing), in order;
  // the path is the member's, the project's or the group's.
  std::vector<Problem> warnings;
  std::u16string indexPath;  // OUTDIR/index.html
};

// Raised by writeSite when the view asks it to stop: the pages written so far stay, the
// site's index and search are not written.
struct Stopped {};

// Writes the site. Raises qm::Error, before anything is written, when the code page is
// unknown, the root names no folder, the project or group cannot be read or lies outside
// the root, a folder holds no project or group, or the output folder is refused; and
// when a page of the site's own (index, symbols, references, assets) cannot be written.
// A member that cannot be read, lies outside the root or whose page cannot be written is an
// Error row and a problem, and the rest of the site is written; its entry on the
// index shows it as missing, without a link, its declarations are on the symbols page
// without links and out of the search, and no other page links to it. So is a project of
// a group outside the root.
SiteResult writeSite(MainView& view, const SiteOptions& options);

// What a site of `options.input` (a project, a group or a folder) would document, as the
// window lists it before a run: each project in the run's order with its members, or why
// it cannot be read. Raises qm::Error as writeSite does when a folder holds no project or
// group, or the code page is unknown.
struct ListedMember {
  std::u16string path;       // the row text, as the run's row gives it
  std::u16string kind;       // "Form", "User control", "Class", ...
  std::u16string shownPath;  // relative to its project's folder ("/"-separated)
};
struct ListedProject {
  std::u16string path;     // the .vbp
  std::u16string name;     // empty when it cannot be read
  std::u16string problem;  // why it cannot be read
  std::vector<ListedMember> members;
};
std::vector<ListedProject> listProjects(const SiteOptions& options);

}  // namespace qm::site
