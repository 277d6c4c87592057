#include "docgen/documentation_run.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"
#include "colouring/source_page.h"
#include "platform/html_escape.h"
#include "docgen/procedure_page.h"
#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/ordered_work.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "platform/unique_names.h"
#include "project/main_view.h"
#include "project/path_utils.h"
#include "project/project_state.h"

namespace qm {

namespace {

// Page names taken in one run, compared without regard to letter case as the file
// systems the projects come from compare them. Two rows with the same base name (Form1.frm
// and Form1.bas) would otherwise write the same pages, and the first row's would be lost.
// A row's two pages share their base: the file's own base name when both of its page
// names are free, else that name followed by "_2", "_3", ... up to the first with both
// free.
class PageNames {
 public:
  PageNames()
      : names_({.fold = [](std::u16string_view name) { return toLower(name); },
                .numbered = [](std::u16string_view base,
                               long long n) { return std::u16string(base) + u"_" + decimal(n); },
                .keys = [](const std::u16string& lowered) {
                  return std::vector<std::u16string>{lowered + u".html", lowered + u"src.html"};
                }}) {
    names_.reserve(u"index.html");
  }

  std::u16string claim(const std::u16string& base) { return names_.claim(base); }

 private:
  UniqueNames<std::u16string> names_;
};

std::u16string ofCount(int i, int n) { return decimal(i) + u" of " + decimal(n); }

// A row whose file may not be read: no page is written (one left by an earlier run stays
// as it was, as for a missing file), and the row tells why.
void refuseRow(MainView& view, int row, const std::u16string& reason) {
  view.setFileProblem(row, reason);
  view.setFileStatus(row, FileStatus::Error);
}

// A row's line of the index: its two pages, named after the file.
std::u16string indexLine(const std::u16string& pageBase, const std::u16string& fileName) {
  const std::u16string target = linkTarget(pageBase);
  return u"<a href=\"" + target + u".html\">" + escapeHtml(fileName) + u"</A><BR><a href=\"" +
         target + u"src.html\">Source</A><BR><BR>";
}

// What the page writers report of one row, kept by a worker until the calling thread
// hands it to the real view in project order. The writers only mark rows; everything else
// a view does belongs to the calling thread.
class RowReport : public MainView {
 public:
  struct Event {
    bool isStatus;
    FileStatus status;
    std::u16string problem;
  };

  explicit RowReport(int count) : count_(count) {}

  void replayOn(MainView& view, int row) const {
    for (const Event& e : events_) {
      if (e.isStatus)
        view.setFileStatus(row, e.status);
      else
        view.setFileProblem(row, e.problem);
    }
  }

  void clearFiles() override {}
  void addFile(const std::u16string&) override {}
  int fileCount() const override { return count_; }
  std::u16string fileText(int) const override { return {}; }
  void setFileStatus(int, FileStatus status) override { events_.push_back({true, status, {}}); }
  void setFileProblem(int, const std::u16string& description) override {
    events_.push_back({false, FileStatus::Error, description});
  }
  void setProgressMin(double) override {}
  void setProgressMax(double) override {}
  double progressMin() const override { return 0; }
  void setProgressValue(double) override {}
  void setStatusText(const std::u16string&) override {}
  std::u16string caption() const override { return {}; }
  void setCaption(const std::u16string&) override {}
  void setBusy(bool) override {}
  void showMessage(const std::u16string&) override {}
  void yieldToEvents() override {}

 private:
  int count_;
  std::vector<Event> events_;
};

// The run over several workers. The page names are claimed and every path is known before
// any worker starts, so that a worker reads only what no one writes: its row's paths, the
// word lists and its own buffer and colour slots. The calling thread reports each row and
// writes its index line in project order once the row's pages are written, so that the
// view, the index and the messages come out as in a run of one worker.
void runInParallel(MainView& view, Session& session, TextWriter& index, int workers,
                   const std::vector<std::u16string>& refusals, const InputGuard& inputs) {
  const ProjectState& state = session.project;
  const std::u16string& folder = state.outputFolder;
  const int count = view.fileCount();

  struct Row {
    std::u16string sourcePath, base, ext, pageBase;
  };
  std::vector<Row> rows;
  rows.reserve(static_cast<std::size_t>(count));
  PageNames names;
  for (int i = 1; i <= count; ++i) {
    Row& row = rows.emplace_back();
    row.sourcePath = view.fileText(i);
    row.base = splitPath(row.sourcePath, PathPart::BaseName);
    row.ext = splitPath(row.sourcePath, PathPart::Extension);
    row.pageBase = names.claim(row.base);
  }

  struct Worker {
    RichTextBuffer buffer;
    ColourSlots slots;
  };
  // The slots the last row's conversion set, kept for the session as a run of one keeps
  // them.
  ColourSlots lastSlots = session.colourSlots;
  struct Done {
    RowReport report;
    ColourSlots slots;
  };
  runInOrder<Done, Worker>(
      count, workers,
      [&](Worker& w, int i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        Done done{RowReport(count), {}};
        if (w.slots.slot[0].empty()) w.slots = session.colourSlots;
        if (const std::u16string& refused = refusals[static_cast<std::size_t>(i)]; !refused.empty()) {
          refuseRow(done.report, i + 1, refused);
        } else {
          writeSourcePage(done.report, w.buffer, session.wordLists, w.slots, r.sourcePath,
                          folder + r.pageBase + u"src.html", i + 1, inputs);
          writeProcedurePage(done.report, state.projectName, r.sourcePath,
                             folder + r.pageBase + u".html", i + 1, inputs);
        }
        done.slots = w.slots;
        return done;
      },
      [&](int i, Done& done, bool) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        const int row = i + 1;
        view.setFileStatus(row, FileStatus::Ok);
        view.setProgressValue(row);
        index.writeItem(indexLine(r.pageBase, r.base + r.ext));
        view.setStatusText(u"Writing File " + ofCount(row, count));
        view.setStatusText(u"Coloring File " + ofCount(row, count));
        view.setStatusText(u"Documenting File " + ofCount(row, count));
        done.report.replayOn(view, row);
        view.setStatusText(u"Finishing File " + ofCount(row, count));
        lastSlots = done.slots;
        view.yieldToEvents();
        return true;
      });
  session.colourSlots = lastSlots;
}

// The run of one worker, the window's: each row's pages written between its status
// texts, one row after another.
void runOneByOne(MainView& view, Session& session, TextWriter& index,
                 const std::vector<std::u16string>& refusals, const InputGuard& inputs) {
  const ProjectState& state = session.project;
  const std::u16string& folder = state.outputFolder;
  const int count = view.fileCount();
  RichTextBuffer buffer;
  PageNames names;
  for (int i = 1; i <= count; ++i) {
    // A stop ends the run between two rows; the index lists the rows documented.
    if (view.stopRequested()) break;
    view.setFileStatus(i, FileStatus::Ok);
    view.setProgressValue(i);
    const std::u16string sourcePath = view.fileText(i);
    const std::u16string base = splitPath(sourcePath, PathPart::BaseName);
    const std::u16string ext = splitPath(sourcePath, PathPart::Extension);
    const std::u16string pageBase = names.claim(base);

    index.writeItem(indexLine(pageBase, base + ext));
    view.setStatusText(u"Writing File " + ofCount(i, view.fileCount()));
    view.setStatusText(u"Coloring File " + ofCount(i, view.fileCount()));
    const std::u16string& refused = refusals[static_cast<std::size_t>(i - 1)];
    if (!refused.empty())
      refuseRow(view, i, refused);
    else
      writeSourcePage(view, buffer, session.wordLists, session.colourSlots, sourcePath,
                      folder + pageBase + u"src.html", i, inputs);
    view.setStatusText(u"Documenting File " + ofCount(i, view.fileCount()));
    if (refused.empty())
      writeProcedurePage(view, state.projectName, sourcePath, folder + pageBase + u".html", i,
                         inputs);
    if (refused.empty()) view.setFilePage(i, folder + pageBase + u".html");
    view.setStatusText(u"Finishing File " + ofCount(i, view.fileCount()));
    view.yieldToEvents();
  }
}

}  // namespace

void runDocumentation(MainView& view, Session& session, int workers) {
  // The project file and every listed source are inputs from the start, so that no page
  // of an earlier row can replace the source of a later one. A row whose file lies outside
  // the folder being documented is never read. The guard is complete before any page is
  // written, and the workers only ask it.
  InputGuard inputs;
  if (!session.project.projectFile.empty()) inputs.protect(session.project.projectFile);
  std::vector<std::u16string> refusals;
  for (int i = 1, count = view.fileCount(); i <= count; ++i) {
    const std::u16string source = view.fileText(i);
    refusals.push_back(session.readRoot.refusal(source));
    if (refusals.back().empty()) inputs.protect(source);
  }

  view.setProgressMin(1);
  view.setProgressMax(view.fileCount());
  view.setProgressValue(view.progressMin());

  const ProjectState& state = session.project;
  const std::u16string& folder = state.outputFolder;
  TextWriter index(folder + u"index.html", inputs);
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

  if (std::min(workers, view.fileCount()) > 1)
    runInParallel(view, session, index, workers, refusals, inputs);
  else
    runOneByOne(view, session, index, refusals, inputs);
  index.writeItem(u"<BR></FONT></BODY></HTML>");
  index.close();
  view.setProgressValue(view.progressMin());
  view.setStatusText(u"Done");
}

bool documentCommand(MainView& view, Session& session, const FolderChooser& chooseFolder,
                     WindowHandle owner, int workers) {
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
  try {
    session.wordLists.load();
    runDocumentation(view, session, workers);
    return true;
  } catch (const std::exception& e) {
    view.setProgressValue(view.progressMin());
    view.showMessage(describe(e));
  }
  return false;
}

}  // namespace qm
