#include "docgen/documentation_run.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"
#include "colouring/source_page.h"
#include "docgen/html_text.h"
#include "docgen/procedure_page.h"
#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"

namespace qm {

namespace {

// Page names taken in one run, compared without regard to letter case as the file
// systems the projects come from compare them. Two rows with the same base name (Form1.frm
// and Form1.bas) would otherwise write the same pages, and the first row's would be lost.
class PageNames {
 public:
  PageNames() { taken_.insert(u"index.html"); }

  // The base of the row's two pages: the file's own base name when both of its page names
  // are free, else that name followed by "_2", "_3", ... up to the first with both free.
  std::u16string claim(const std::u16string& base) {
    std::u16string candidate = base;
    // The candidate in lower case: the suffixes and numbers have no letters to lower.
    std::u16string lowered = toLower(base);
    if (!isFree(lowered)) {
      // Names once taken stay taken, so every number below the one this base name reached
      // last is taken still: the search goes on from there, and many rows of one base name
      // cost no more than as many rows of different names.
      const std::u16string loweredBase = lowered;
      long long& n = nextNumber_[loweredBase];
      if (n < 2) n = 2;
      for (;; ++n) {
        std::u16string suffix(1, u'_');
        suffix += decimal(n);
        candidate = base + suffix;
        lowered = loweredBase + suffix;
        if (isFree(lowered)) break;
      }
      ++n;
    }
    taken_.insert(lowered + u".html");
    taken_.insert(lowered + u"src.html");
    return candidate;
  }

 private:
  // Whether both pages of a base, given in lower case, are free.
  bool isFree(const std::u16string& lowered) const {
    return !taken_.contains(lowered + u".html") && !taken_.contains(lowered + u"src.html");
  }

  std::unordered_set<std::u16string> taken_;
  std::unordered_map<std::u16string, long long> nextNumber_;
};

std::u16string ofCount(int i, int n) { return decimal(i) + u" of " + decimal(n); }

}  // namespace

void runDocumentation(MainView& view, Session& session) {
  // Every listed source is an input from the start, so that no page of an earlier row can
  // replace the source of a later one.
  for (int i = 1, count = view.fileCount(); i <= count; ++i) protectInput(view.fileText(i));

  view.setProgressMin(1);
  view.setProgressMax(view.fileCount());
  view.setProgressValue(view.progressMin());

  const ProjectState& state = session.project;
  const std::u16string& folder = state.outputFolder;
  TextWriter index(folder + u"index.html");
  index.writeItem(u"<HTML><HEAD><TITLE>" + escapeHtml(state.projectName) + u"</TITLE></HEAD>");
  index.writeItem(
      u"<BODY BGCOLOR=\"#FFFFFF\" Text=\"#000000\" LINK=\"#0000FF\" VLINK=\"#000099\" "
      u"ALINK=\"#00FF00\">");
  index.writeItem(u"</FONT><B><FONT SIZE=5 COLOR=\"#008080\"><P> " + escapeHtml(state.projectName) +
                  u" " + escapeHtml(state.majorVersion) + escapeHtml(state.minorVersion) +
                  u" Source Code Documentation</P></B></FONT><FONT SIZE=2>");
  index.writeItem(
      u"<P>Source Code Procedures and Function Broken down to a Form and Module level."
      u"<BR><BR><HR><BR>");

  RichTextBuffer buffer;
  PageNames names;
  const int count = view.fileCount();
  for (int i = 1; i <= count; ++i) {
    view.setFileStatus(i, FileStatus::Ok);
    view.setProgressValue(i);
    const std::u16string sourcePath = view.fileText(i);
    const std::u16string base = splitPath(sourcePath, PathPart::BaseName);
    const std::u16string ext = splitPath(sourcePath, PathPart::Extension);
    const std::u16string pageBase = names.claim(base);
    const std::u16string target = linkTarget(pageBase);

    index.writeItem(u"<a href=\"" + target + u".html\">" + escapeHtml(base + ext) +
                    u"</A><BR><a href=\"" + target + u"src.html\">Source</A><BR><BR>");
    view.setStatusText(u"Writing File " + ofCount(i, view.fileCount()));
    view.setStatusText(u"Coloring File " + ofCount(i, view.fileCount()));
    writeSourcePage(view, buffer, session.wordLists, session.colourSlots, sourcePath,
                    folder + pageBase + u"src.html", i);
    view.setStatusText(u"Documenting File " + ofCount(i, view.fileCount()));
    writeProcedurePage(view, state.projectName, sourcePath, folder + pageBase + u".html", i);
    view.setStatusText(u"Finishing File " + ofCount(i, view.fileCount()));
    view.yieldToEvents();
  }

  index.writeItem(u"<BR></FONT></BODY></HTML>");
  index.close();
  view.setProgressValue(view.progressMin());
  view.setStatusText(u"Done");
}

bool documentCommand(MainView& view, Session& session, const FolderChooser& chooseFolder,
                     WindowHandle owner) {
  if (view.fileCount() <= 0) return false;
  const std::u16string chosen = chooseFolder(owner, u"Select a Folder to Write to",
                                             FolderLocation::folder(u"c:\\"),
                                             FolderLocation::missing());
  if (chosen.empty()) return false;
  ProjectState& state = session.project;
  state.outputFolder = chosen + u"\\";
  if (state.projectType != u".vbp") return false;

  // No error ends the program: one the page writers do not handle ends the run, the index
  // writer is closed on the way out, and the user reads the description.
  std::u16string description;
  try {
    session.wordLists.load();
    runDocumentation(view, session);
    return true;
  } catch (const Error& e) {
    description = e.description();
  } catch (const std::exception& e) {
    description = fromUtf8(e.what());
  }
  view.setProgressValue(view.progressMin());
  view.showMessage(description);
  return false;
}

}  // namespace qm
