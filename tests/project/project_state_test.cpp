/*
 * Checks what resetProject clears and what it leaves alone, and how MemoryView keeps its file rows
 * with a status and a joined problem text for each. The values of FileStatus and the keys from
 * iconKey are pinned too. Each test builds its own view, so none depends on another's state.
 */
#include "project/project_state.h"

#include <gtest/gtest.h>

#include "project/memory_view.h"

namespace qm {
namespace {

TEST(ResetProject, EmptiesTheListAndTheRecordButKeepsTheRest) {
  MemoryView view;
  view.addFile(u"/w/Form1.frm");
  view.setCaption(u"Source Quillmark - Demo");
  view.setStatusText(u"Done");
  view.setProgressValue(3);
  // The fields given here all start non-empty, so an empty one afterwards was cleared by the
  // reset.
  ProjectState s{u"Demo", u"1", u".5", u".vbp", u"/out\\", u"/w/Demo.vbp"};

  resetProject(view, s);

  EXPECT_EQ(view.fileCount(), 0);
  EXPECT_EQ(s.projectName, u"");
  EXPECT_EQ(s.majorVersion, u"");
  EXPECT_EQ(s.minorVersion, u".0");
  EXPECT_EQ(s.projectType, u"");
  EXPECT_EQ(s.outputFolder, u"/out\\");
  EXPECT_EQ(s.projectFile, u"/w/Demo.vbp");
  EXPECT_EQ(view.caption(), u"Source Quillmark - Demo");
  EXPECT_EQ(view.statusText(), u"Done");
  EXPECT_EQ(view.progressValue(), 3);
}

TEST(MemoryView, NumbersRowsFromOneInTheOrderOfAdding) {
  MemoryView view;
  view.addFile(u"a");
  view.addFile(u"b");
  view.setFileStatus(2, FileStatus::Error);
  EXPECT_EQ(view.fileText(1), u"a");
  EXPECT_EQ(view.fileStatus(2), FileStatus::Error);
  view.clearFiles();
  // Clearing restarts the numbering: this row is 1 again, not 3.
  view.addFile(u"c");
  EXPECT_EQ(view.fileCount(), 1);
  EXPECT_EQ(view.fileText(1), u"c");
  EXPECT_EQ(view.fileStatus(1), FileStatus::Listed);
}

TEST(MemoryView, KeepsEveryProblemOfARowOnce) {
  MemoryView view;
  view.addFile(u"a");
  view.setFileProblem(1, u"Disk full: a.html");
  view.setFileProblem(1, u"Disk full: a.html");
  view.setFileProblem(1, u"Disk full: asrc.html");
  view.setFileProblem(2, u"no such row");
  // rows() counts from zero, the setters from one. The repeated text is dropped, and the call for
  // row 2 leaves no trace.
  EXPECT_EQ(view.rows()[0].problem, u"Disk full: a.html; Disk full: asrc.html");
}

TEST(FileStatus, ValuesAreTheIconIndexes) {
  EXPECT_EQ(static_cast<int>(FileStatus::Listed), 1);
  EXPECT_EQ(static_cast<int>(FileStatus::Error), 4);
  EXPECT_STREQ(iconKey(FileStatus::Writing), "writing");
  EXPECT_STREQ(iconKey(FileStatus::Ok), "ok");
}

}  // namespace
}  // namespace qm
