/*
 * Reads small project files from a temporary folder and compares what readProject leaves in a
 * MemoryView (rows, caption, status, progress, messages) and in a ProjectState. Rows belong to one
 * read, but the caption, the name and the version carry over to the next, so tests that read more
 * than once either build on the earlier read or assign a new MemoryView first. A failed read is
 * seen by its message and an empty row list, not by an exception.
 */
#include "project/project_reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text.h"
#include "project/memory_view.h"
#include "project/project_state.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;

// A row text written with "\" as the project file has it, in the form the reader gives it
// on this system: "\" stays on Windows and becomes "/" on POSIX.
std::u16string rowText(std::u16string text) {
#ifndef _WIN32
  std::replace(text.begin(), text.end(), u'\\', u'/');
#endif
  return text;
}

class ReadProjectTest : public testing::Test {
 protected:
  void SetUp() override { resetProject(view, state); }

  // Writes the project file from the given bytes and reads it.
  void read(const std::string& bytes) {
    // Each read writes over the same Demo.vbp, so a test that reads twice stands for two projects
    // in one folder.
    path = dir.write("Demo.vbp", bytes);
    readProject(view, path, state);
  }
  // The separator goes through rowText too, because the rows hold "/" on POSIX.
  std::u16string folder() const { return dir.text() + rowText(u"\\"); }
  std::vector<std::u16string> rowTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& r : view.rows()) texts.push_back(r.text);
    return texts;
  }

  TempDir dir;
  MemoryView view;
  ProjectState state;
  std::u16string path;
};

TEST_F(ReadProjectTest, FileLinesBecomeRows) {
  struct Case {
    std::string line;
    std::vector<std::u16string> rows;  // relative to the project folder; "=" marks absolute
  } cases[] = {
      {"Form=Form1.frm", {u"Form1.frm"}},
      {"UserControl=Gauge.ctl", {u"Gauge.ctl"}},
      {"Module=Module1; Module1.bas", {u"Module1.bas"}},
      {"Module=Module1;Module1.bas", {u"Module1.bas"}},
      {"Module=Module1;\t Module1.bas", {u"Module1.bas"}},
      {"Module=Module1.bas", {u"Module1.bas"}},
      {"Module=Module1;", {u""}},
      {"FORM=Main.frm", {u"Main.frm"}},
      {"usercontrol=Main.ctl", {u"Main.ctl"}},
      {"Form = Main.frm", {}},
      {" Form=Main.frm", {}},
      {"Form=..\\Common\\About.frm", {u"..\\Common\\About.frm"}},
      {"Form=Sub\\Dlg.frm", {u"Sub\\Dlg.frm"}},
      {"Class=CData; CData.cls", {}},
      {"PropertyPage=Page1.pag", {}},
      {"Designer=Report.dsr", {}},
      {"RelatedDoc=Readme.txt", {}},
      {"[MS Transaction Server]", {}},
      {"", {}},
  };
  // The view is not renewed between the cases, so a row left over from the case before would fail
  // the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    read(c.line + "\r\n");
    std::vector<std::u16string> expected;
    // An expected "" becomes the folder alone: "Module=Module1;" names no file after its semicolon
    // and still makes a row. An empty list means no row at all, as for " Form=" and "Form =":
    // letter case in the key is ignored, spaces are not.
    for (const auto& r : c.rows) expected.push_back(folder() + rowText(r));
    EXPECT_EQ(rowTexts(), expected);
  }
}

TEST_F(ReadProjectTest, AbsoluteFileValuesStandAsTheyAre) {
  // A drive, a leading "/" and a leading "\" each keep the folder from being put in front, on both
  // systems. The blank after "M;" is dropped first, or "/srv" would not stand at the start.
  read("Form=C:\\Other\\X.frm\r\nModule=M; /srv/vb/M.bas\r\nUserControl=\\abs\\G.ctl\r\n");
  EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{rowText(u"C:\\Other\\X.frm"), u"/srv/vb/M.bas",
                                                     rowText(u"\\abs\\G.ctl")}));
}

TEST(ProjectRowText, PutsTheProjectFolderInFrontOfRelativeValues) {
  EXPECT_EQ(projectRowText(u"C:\\Work\\", u"Form=Form1.frm", u"Form1.frm"), rowText(u"C:\\Work\\Form1.frm"));
  // The part up to the semicolon is cut off before the folder is added: "M;M.bas" gives M.bas.
  EXPECT_EQ(projectRowText(u"C:\\Work\\", u"Module=M;M.bas", u"M;M.bas"), rowText(u"C:\\Work\\M.bas"));
  EXPECT_EQ(projectRowText(u"C:\\Work\\", u"Form=D:\\X.frm", u"D:\\X.frm"), rowText(u"D:\\X.frm"));
}

TEST_F(ReadProjectTest, NameAndVersionGoIntoTheRecordAndTheCaption) {
  read("Type=Exe\r\nName=\"Demo\"\r\nMajorVer=1\r\nMinorVer=5\r\n");
  const ProjectState& s = state;
  EXPECT_EQ(s.projectName, u"Demo");
  EXPECT_EQ(s.majorVersion, u"1");
  // The dot is stored with the minor number, so the two texts join directly to "1.5".
  EXPECT_EQ(s.minorVersion, u".5");
  EXPECT_EQ(view.caption(), u"Source Quillmark - Demo");
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(ReadProjectTest, AnEmptyQuotedNameStillExtendsTheCaption) {
  read("Name=\"\"\r\n");
  EXPECT_EQ(state.projectName, u"");
  EXPECT_EQ(view.caption(), u"Source Quillmark - ");
}

TEST_F(ReadProjectTest, ANameOfLessThanTwoCharactersFailsTheRead) {
  // The value must have room for both quotes: "" written as two quotes has two characters and
  // gives an empty name, but x has one and the bare "Name=" none.
  for (std::string line : {"Name=x", "Name="}) {
    SCOPED_TRACE(line);
    view = MemoryView();
    read("Form=Form1.frm\r\n" + line + "\r\nForm=Form2.frm\r\n");
    EXPECT_EQ(view.fileCount(), 0);
    EXPECT_EQ(view.messages(), std::vector<std::u16string>{u"Invalid procedure call or argument"});
    EXPECT_EQ(view.statusText(), u"Reading Line 2");
    EXPECT_EQ(view.progressValue(), 1);
  }
}

TEST_F(ReadProjectTest, EveryNameLineExtendsTheCaptionAlsoWhenTheReadFailsLater) {
  read("Name=\"One\"\r\nForm=Form1.frm\r\nName=\"Two\"\r\nName=x\r\nName=\"Three\"\r\n");
  // The read stops at Name=x, so "Three" plays no part. The failure removes the rows but leaves
  // the caption and the name as "Two" had set them.
  EXPECT_EQ(view.fileCount(), 0);
  EXPECT_EQ(view.caption(), u"Source Quillmark - One - Two");
  EXPECT_EQ(state.projectName, u"Two");

  // Thousands of long names, each appended in order.
  view = MemoryView();
  // 3000 names of over 1000 characters make a caption of about three million, while the line count
  // stays below the limit of 32767.
  const std::string name(1000, 'N');
  std::string bytes;
  std::u16string expected = u"Source Quillmark";
  for (int k = 0; k < 3000; ++k) {
    bytes += "Name=\"" + name + std::to_string(k) + "\"\r\n";
    expected += u" - " + std::u16string(name.begin(), name.end()) + decimal(k);
  }
  read(bytes);
  ASSERT_TRUE(view.messages().empty());
  EXPECT_EQ(view.caption().size(), expected.size());
  // Compared as a plain truth value, so that a mismatch does not print both huge texts.
  EXPECT_TRUE(view.caption() == expected);
}

TEST_F(ReadProjectTest, WithoutVersionLinesTheVersionStaysAsItWas) {
  read("Form=Form1.frm\r\n");
  // Both values stand from before the read; the minor one has its dot even then.
  EXPECT_EQ(state.majorVersion, u"");
  EXPECT_EQ(state.minorVersion, u".0");
}

TEST_F(ReadProjectTest, ReportsEveryLineThenTheRowCount) {
  view.recordHistory(true);
  read("Form=A.frm\r\n\r\n[Section]\r\nModule=M; M.bas\r\nUserControl=G.ctl\r\n");
  EXPECT_EQ(view.statusHistory(),
            (std::vector<std::u16string>{u"Reading Line 1", u"Reading Line 2", u"Reading Line 3",
                                         u"Reading Line 4", u"Reading Line 5", u"3 Files in Project"}));
  // A 1 before the first line, then the five line numbers, then back to the minimum. The blank
  // line and the section line count here, though only three lines make rows.
  EXPECT_EQ(view.progressHistory(), (std::vector<double>{1, 1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(view.progressMin(), 1);
  EXPECT_EQ(view.progressMax(), 5);
  ASSERT_EQ(view.fileCount(), 3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(view.fileStatus(i), FileStatus::Listed);
}

TEST_F(ReadProjectTest, LineEndsOfAnyKindReadTheSame) {
  const std::string lines[] = {"Name=\"Demo\"", "Form=Form1.frm", "", "Module=M; M.bas"};
  for (const char* eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    view = MemoryView();
    std::string bytes;
    for (const auto& l : lines) bytes += l + eol;
    read(bytes);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{folder() + u"Form1.frm", folder() + u"M.bas"}));
    // The empty line counts as the fourth. CR LF must be taken as one end, or the maximum would be
    // higher.
    EXPECT_EQ(view.progressMax(), 4);
    EXPECT_EQ(view.statusText(), u"2 Files in Project");
  }
  view = MemoryView();
  read("Form=A.frm\r\nForm=B.frm\nForm=C.frm\rForm=D.frm");
  EXPECT_EQ(view.fileCount(), 4);
}

TEST_F(ReadProjectTest, AProjectListingNothingEndsWithZeroFiles) {
  // This row must go even though the new project brings none to take its place.
  view.addFile(u"left over");
  read("Type=Exe\r\nClass=C; C.cls\r\n");
  EXPECT_EQ(view.fileCount(), 0);
  EXPECT_EQ(view.statusText(), u"0 Files in Project");
}

TEST_F(ReadProjectTest, ASecondProjectReplacesTheRowsAndExtendsTheCaption) {
  read("Name=\"First\"\r\nMajorVer=2\r\nForm=A.frm\r\nForm=B.frm\r\n");
  read("Name=\"Second\"\r\nModule=M; M.bas\r\n");
  EXPECT_EQ(rowTexts(), std::vector<std::u16string>{folder() + u"M.bas"});
  EXPECT_EQ(view.caption(), u"Source Quillmark - First - Second");
  // The second project has no MajorVer line, so the first one's value remains.
  EXPECT_EQ(state.majorVersion, u"2");
  EXPECT_EQ(state.projectName, u"Second");
}

TEST_F(ReadProjectTest, AMissingFileShowsTheNotFoundMessage) {
  view.addFile(u"old row");
  std::u16string missing = dir.text("Missing.vbp");
  EXPECT_FALSE(readProject(view, missing, state));
  // The old rows are gone although the file could not be opened.
  EXPECT_EQ(view.fileCount(), 0);
  EXPECT_EQ(view.messages(), std::vector<std::u16string>{u"File not found: " + missing});
}

TEST_F(ReadProjectTest, AFolderInsteadOfAFileFailsCleanly) {
  EXPECT_FALSE(readProject(view, dir.text(), state));
  EXPECT_EQ(view.fileCount(), 0);
  ASSERT_EQ(view.messages().size(), 1u);
  EXPECT_NE(view.messages()[0].find(u"is a folder"), std::u16string::npos);
}

TEST_F(ReadProjectTest, NamesCasedDifferentlyFromTheDiskAreFound) {
  // Form1.frm is never created: a row is listed without its file having to exist.
  dir.write("Demo.vbp", "Name=\"Demo\"\r\nForm=Form1.frm\r\n");
  EXPECT_TRUE(readProject(view, dir.text("DEMO.VBP"), state));
  EXPECT_TRUE(view.messages().empty());
  EXPECT_EQ(view.fileCount(), 1);
}

TEST_F(ReadProjectTest, MoreThan32767LinesOverflow) {
  std::string bytes = "Form=A.frm\r\n";
  // With the Form line this makes 32768 lines, one more than a signed 16-bit number holds. Lines
  // that mean nothing, such as "x", count as well.
  for (int i = 0; i < 32767; ++i) bytes += "x\r\n";
  read(bytes);
  EXPECT_EQ(view.fileCount(), 0);
  ASSERT_EQ(view.messages().size(), 1u);
  // Searching from position 0 only tests that the message begins with "Overflow"; what follows is
  // left open.
  EXPECT_EQ(view.messages()[0].rfind(u"Overflow", 0), 0u);
}

}  // namespace
}  // namespace qm
