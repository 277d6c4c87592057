/*
 * Checks how paths are split, how ordinary files are found and how lines are counted. Splitting is
 * driven by tables: each SplitCase row goes through expectParts, which asks splitPath for the four
 * parts one at a time. The rows with Windows paths run on every system, those with "/" between
 * folders on POSIX only. The remaining tests cover the limit of 32767 characters or lines, past
 * which Overflow is raised, and the errors for a bad part number or a missing file.
 */
#include "project/path_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/error.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;

// path is the input and the other four texts are the parts expected. Joined in order, the parts
// give the path back unless the last name has a second or a trailing dot: my.project.vbp gives my
// and .project, and "name." gives name with no extension.
struct SplitCase {
  const char* name;  // of the test row
  std::u16string path, drive, folder, baseName, extension;
};

// Rows are shown by their names, never by their bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
// gtest builds the full test name from this text, so row names must be unique within a table and
// contain only letters, digits and underscores.
std::string rowName(const testing::TestParamInfo<SplitCase>& info) { return info.param.name; }

// The checks do not stop at the first mismatch, so a failing row shows every part that came out
// differently.
void expectParts(const SplitCase& c) {
  EXPECT_EQ(splitPath(c.path, PathPart::Drive), c.drive);
  EXPECT_EQ(splitPath(c.path, PathPart::Folder), c.folder);
  EXPECT_EQ(splitPath(c.path, PathPart::BaseName), c.baseName);
  EXPECT_EQ(splitPath(c.path, PathPart::Extension), c.extension);
}

class SplitPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, GivesEachPart) { expectParts(GetParam()); }

// A fixture class of its own lets these rows be skipped on Windows while the rows of SplitPathTest
// still run there.
class SplitPosixPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPosixPathTest, GivesEachPart) {
#ifdef _WIN32
  GTEST_SKIP() << "\"/\" separates folders in POSIX paths only";
#endif
  expectParts(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    WindowsPaths, SplitPathTest,
    testing::Values(SplitCase{"FullPath", u"C:\\Work\\Demo.vbp", u"C:", u"\\Work\\", u"Demo", u".vbp"},
                    SplitCase{"FileNameAlone", u"Form1.frm", u"", u"", u"Form1", u".frm"},
                    SplitCase{"FolderWithDetour", u"C:\\Work\\..\\Common\\About.frm", u"C:", u"\\Work\\..\\Common\\", u"About", u".frm"},
                    SplitCase{"UncShare", u"\\\\server\\share\\Main.bas", u"", u"\\\\server\\share\\", u"Main", u".bas"},
                    SplitCase{"TwoDotsInTheName", u"C:\\Work\\my.project.vbp", u"C:", u"\\Work\\", u"my", u".project"},
                    SplitCase{"DotInAFolder", u"C:\\my.dir\\file", u"C:", u"\\my.dir\\", u"file", u""},
                    SplitCase{"TrailingDot", u"C:\\x\\name.", u"C:", u"\\x\\", u"name", u""},
                    SplitCase{"TwoDotsAndATrailingOne", u"a.b.", u"", u"", u"a", u".b"},
                    SplitCase{"ExtensionAlone", u".vbp", u"", u"", u"", u".vbp"},
                    SplitCase{"NoExtension", u"README", u"", u"", u"README", u""},
                    SplitCase{"DriveAlone", u"C:", u"C:", u"", u"", u""},
                    SplitCase{"DriveAndRoot", u"C:\\", u"C:", u"", u"\\", u""},
                    SplitCase{"FolderWithTrailingSeparator", u"C:\\Work\\", u"C:", u"\\", u"Work\\", u""},
                    SplitCase{"DottedFolderWithTrailingSeparator", u"C:\\my.dir\\", u"C:", u"\\", u"my", u".dir\\"},
                    SplitCase{"UpperCase", u"C:\\WORK\\DEMO.VBP", u"C:", u"\\WORK\\", u"DEMO", u".VBP"}),
    rowName);

INSTANTIATE_TEST_SUITE_P(
    NativePaths, SplitPosixPathTest,
    testing::Values(SplitCase{"HomeFolder", u"/home/ann/Work/Demo.vbp", u"", u"/home/ann/Work/", u"Demo", u".vbp"},
                    SplitCase{"FolderWithDetour", u"/home/ann/Work/../Common/About.frm", u"", u"/home/ann/Work/../Common/", u"About", u".frm"},
                    SplitCase{"DotInAFolder", u"/srv/my.dir/file", u"", u"/srv/my.dir/", u"file", u""},
                    SplitCase{"MixedSeparators", u"examples/Demo\\Form1.frm", u"", u"examples/Demo\\", u"Form1", u".frm"}),
    rowName);

TEST(SplitPath, RejectsAPartOutsideTheFour) {
  for (int part : {-1, 4}) {
    try {
      splitPath(u"C:\\a.b", part);
      // Reached only when no error is raised. An exception of another type is not caught below and
      // fails the test as well.
      ADD_FAILURE() << part;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), err::ApplicationDefined);
    }
  }
}

TEST(SplitPath, OverflowsPast32767Characters) {
  // The limit is inclusive: 32767 characters without a separator or dot come back whole as the
  // base name, and one more raises Overflow.
  std::u16string longest(32767, u'a');
  EXPECT_EQ(splitPath(longest, PathPart::BaseName), longest);
  try {
    splitPath(longest + u"a", PathPart::BaseName);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::Overflow);
  }
}

TEST(FileExists, FindsOrdinaryFilesOnly) {
  TempDir dir;
  dir.write("Work/Form1.frm", "x");
  std::filesystem::create_directories(dir.file("Folder"));
  EXPECT_TRUE(fileExists(dir.text("Work/Form1.frm")));
  EXPECT_TRUE(fileExists(dir.text("WORK\\FORM1.FRM")));
  EXPECT_TRUE(fileExists(dir.text("Work/")));  // a folder holding a file
  // Without a separator at the end the folder is tested as a name, and folders do not count. The
  // next check looks inside it and finds nothing.
  EXPECT_FALSE(fileExists(dir.text("Folder")));
  EXPECT_FALSE(fileExists(dir.text("Folder/")));
  EXPECT_FALSE(fileExists(dir.text("Work/Missing.frm")));
  EXPECT_FALSE(fileExists(u"Q:\\No\\Such\\Drive.frm"));
}

TEST(CountLines, CountsEveryLineWhateverItsEnd) {
  // A line end closes a line and does not open another, so "a\r\nb\r\n" has 2 lines. Text after
  // the last end counts as a line, so "a\r\nb" has 2 as well.
  struct Case {
    const char* name;
    std::string bytes;
    int lines;
  } cases[] = {
      {"empty", "", 0},
      {"one empty line", "\r\n", 1},
      {"last line without end", "a\r\nb", 2},
      {"crlf", "a\r\nb\r\n", 2},
      {"lf", "a\nb\nc\n", 3},
      {"cr", "a\rb\r", 2},
      {"mixed", "a\r\nb\nc\rd\r\n", 4},
  };
  TempDir dir;
  for (const auto& c : cases) EXPECT_EQ(countLines(dir.write(c.name, c.bytes)), c.lines) << c.name;
}

TEST(CountLines, RaisesTheFileSystemsErrorsAndOverflow) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 32767; ++i) lines += "x\n";
  // Exactly 32767 lines are still counted; one more "x\n" makes 32768 and raises Overflow instead
  // of returning a number.
  EXPECT_EQ(countLines(dir.write("max.vbp", lines)), 32767);
  std::u16string tooLong = dir.write("over.vbp", lines + "x\n");
  try {
    countLines(tooLong);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::Overflow);
    EXPECT_EQ(e.description(), u"Overflow: " + tooLong + u" has more than 32767 lines");
  }
  std::u16string missing = dir.text("missing.vbp");
  try {
    countLines(missing);
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), err::FileNotFound);
    EXPECT_EQ(e.description(), u"File not found: " + missing);
  }
}

}  // namespace
}  // namespace qm
