#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/text.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::TempDir;

TEST(NativePath, BackslashesAreSeparators) {
  EXPECT_EQ(nativePath(u"/home/ann/Work\\..\\Common\\About.frm").string(),
            "/home/ann/Work/../Common/About.frm");
  EXPECT_EQ(nativePath(u"/tmp/out\\index.html").string(), "/tmp/out/index.html");
}

TEST(ResolveExisting, FindsNamesWithoutRegardToLetterCase) {
  TempDir dir;
  dir.write("Sub Folder/Form1.frm", "x");
  struct Case {
    std::string asked;
    std::string found;
  } cases[] = {
      {"Sub Folder/Form1.frm", "Sub Folder/Form1.frm"},
      {"SUB FOLDER/FORM1.FRM", "Sub Folder/Form1.frm"},
      {"sub folder\\form1.frm", "Sub Folder/Form1.frm"},
      {"Sub Folder/../Sub Folder/form1.FRM", "Sub Folder/../Sub Folder/Form1.frm"},
      {"Sub Folder/Missing.frm", "Sub Folder/Missing.frm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveExisting(dir.text(c.asked)), dir.file(c.found)) << c.asked;
  }
}

TEST(ResolveForWriting, KeepsTheFileNameButFindsTheFolder) {
  TempDir dir;
  dir.write("Out/existing.html", "x");
  EXPECT_EQ(resolveForWriting(dir.text("OUT/New.html")), dir.file("Out/New.html"));
  EXPECT_EQ(resolveForWriting(dir.text("out/existing.html")), dir.file("Out/existing.html"));
}

TEST(FindsOrdinaryFile, SearchesLikeADirectoryListing) {
  TempDir dir;
  dir.write("Work/Form1.frm", "x");
  dir.write("Empty/Sub/x.bas", "x");
  std::filesystem::create_directories(dir.file("Work/Folder.frm"));
  ::mkfifo(dir.file("Work/pipe.bas").c_str(), 0600);
  struct Case {
    std::string pattern;
    bool found;
  } cases[] = {
      {"Work/Form1.frm", true},
      {"work/FORM1.FRM", true},
      {"Work/Form2.frm", false},
      {"Work/Folder.frm", false},  // folders are not matched
      {"Work/pipe.bas", false},    // nor other non-regular entries
      {"Work/*.frm", true},
      {"Work/F?rm1.*", true},
      {"Work/*.bas", false},
      {"Work/", true},   // a folder search: holds at least one ordinary file
      {"Empty/", false},  // holds only a folder
      {"Missing/", false},
      {"Missing/x.frm", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::u16string pattern = c.pattern.empty() ? u"" : dir.text(c.pattern);
    EXPECT_EQ(findsOrdinaryFile(pattern), c.found) << c.pattern;
  }
}

TEST(FileIdentity, IsTheSameForTwoNamesOfOneFile) {
  TempDir dir;
  dir.write("a.txt", "x");
  dir.write("b.txt", "x");
  auto a = fileIdentity(dir.file("a.txt"));
  ASSERT_TRUE(a);
  EXPECT_EQ(fileIdentity(dir.file("./a.txt")), a);
  EXPECT_NE(fileIdentity(dir.file("b.txt")), a);
  EXPECT_FALSE(fileIdentity(dir.file("missing")));
}

}  // namespace
}  // namespace qm
