#include "platform/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "platform/text.h"
#include "support/temp_dir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#endif

namespace qm {
namespace {

using test::TempDir;

TEST(NativePath, BackslashesAreSeparators) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows \"\\\" is the system's own separator and stays as it is";
#endif
  // Only the separators change: the ".." step is kept as written and is not folded into
  // /home/ann/Common.
  EXPECT_EQ(nativePath(u"/home/ann/Work\\..\\Common\\About.frm").string(),
            "/home/ann/Work/../Common/About.frm");
  EXPECT_EQ(nativePath(u"/tmp/out\\index.html").string(), "/tmp/out/index.html");
}

TEST(NativePath, IsTheTextAsItComesOnWindows) {
#ifndef _WIN32
  GTEST_SKIP() << "drive letters and \"\\\" as the system's own form are Windows paths";
#else
  // Drive, "\\", "/" and characters outside the code page and the BMP stay as they are.
  const std::u16string text = u"C:\\Work\\..\\Caf\u00e9 \u03a9/\U0001F600.frm";
  // wchar_t has 16 bits on Windows, so copying the UTF-16 units one by one gives the same text,
  // including the surrogate pair of U+1F600.
  EXPECT_EQ(nativePath(text).native(), std::wstring(text.begin(), text.end()));
  EXPECT_EQ(pathText(nativePath(text)), text);
  // The file system finds names in any letter case; no lookup changes the path.
  TempDir dir;
  dir.write("Form1.frm", "x");
  EXPECT_EQ(resolveExisting(dir.text("FORM1.FRM")), nativePath(dir.text("FORM1.FRM")));
  // Neither the folder OUT nor the file exists here, so a folder that cannot be found leaves the
  // path unchanged too.
  EXPECT_EQ(resolveForWriting(dir.text("OUT\\New.html")), nativePath(dir.text("OUT\\New.html")));
#endif
}

TEST(ResolveExisting, FindsNamesWithoutRegardToLetterCase) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows file system finds names in any letter case itself";
#endif
  TempDir dir;
  dir.write("Sub Folder/Form1.frm", "x");
  // found is the spelling on disk. Where the last name matches nothing, as with Missing.frm, the
  // asked spelling comes back and no error is raised; a ".." step stays in the result.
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

// The lookup keeps each folder's listing while the folder stays as it was. Another folder
// put at the same path is listed anew, even when its modification time is the old one's,
// as it is for two folders made within one tick of the file system's clock.
TEST(ResolveExisting, ListsAFolderPutInPlaceOfAnotherAnew) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows file system finds names in any letter case itself";
#else
  TempDir dir;
  dir.write("proj/Form1.frm", "x");
  EXPECT_EQ(resolveExisting(dir.text("proj/FORM1.FRM")), dir.file("proj/Form1.frm"));
  struct stat old;
  ASSERT_EQ(::stat(dir.file("proj").c_str(), &old), 0);

  std::filesystem::rename(dir.file("proj"), dir.file("earlier"));
  dir.write("proj/FORM1.frm", "y");
  const struct timespec times[2] = {old.st_atim, old.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("proj").c_str(), times, 0), 0);
  EXPECT_EQ(resolveExisting(dir.text("proj/Form1.FRM")), dir.file("proj/FORM1.frm"));
#endif
}

TEST(ResolveForWriting, KeepsTheFileNameButFindsTheFolder) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows file system finds names in any letter case itself";
#endif
  TempDir dir;
  dir.write("Out/existing.html", "x");
  // OUT takes the spelling on disk, Out, while New.html does not exist yet and keeps the spelling
  // asked for.
  EXPECT_EQ(resolveForWriting(dir.text("OUT/New.html")), dir.file("Out/New.html"));
  EXPECT_EQ(resolveForWriting(dir.text("out/existing.html")), dir.file("Out/existing.html"));
}

TEST(FindsOrdinaryFile, SearchesLikeADirectoryListing) {
  TempDir dir;
  dir.write("Work/Form1.frm", "x");
  dir.write("Empty/Sub/x.bas", "x");
  dir.write("Plain/README", "x");
  // A folder named like a file: it fits Work/Folder.frm by name, so only its kind can rule it out.
  std::filesystem::create_directories(dir.file("Work/Folder.frm"));
  struct Case {
    std::string pattern;
    bool found;
  };
  std::vector<Case> cases = {
      {"Work/Form1.frm", true},
      {"work/FORM1.FRM", true},
      {"Work/Form2.frm", false},
      {"Work/Folder.frm", false},  // folders are not matched
      {"Work/*.frm", true},
      {"Work/F?rm1.*", true},
      {"Work/*.bas", false},
      {"Plain/*.*", true},  // "*.*" matches names without a dot too
      {"Work/", true},   // a folder search: holds at least one ordinary file
      {"Empty/", false},  // holds only a folder
      {"Missing/", false},
      {"Missing/x.frm", false},
      {"Wor*/Form1.frm", false},  // wildcards match in the last name only
      {"", false},
  };
#ifdef _WIN32
  cases.push_back({"Work\\", true});
  cases.push_back({"Work\\*.FRM", true});
#else
  ::mkfifo(dir.file("Work/pipe.bas").c_str(), 0600);
  cases.push_back({"Work/pipe.bas", false});  // nor other non-regular entries
#endif
  for (const auto& c : cases) {
    // An empty pattern is passed on bare, so that the search gets a truly empty text and not one
    // built from the temporary folder.
    std::u16string pattern = c.pattern.empty() ? u"" : dir.text(c.pattern);
    EXPECT_EQ(findsOrdinaryFile(pattern), c.found) << c.pattern;
  }
}

TEST(FindsOrdinaryFile, PassesOverHiddenAndSystemFilesOnWindows) {
#ifndef _WIN32
  GTEST_SKIP() << "hidden and system attributes are Windows file attributes";
#else
  TempDir dir;
  dir.write("Hidden/Form1.frm", "x");
  dir.write("System/Form1.frm", "x");
  // The names put the hidden file first in alphabetical order, so a listing sorted by name meets
  // it before b-plain.frm.
  dir.write("Mixed/a-hidden.frm", "x");
  dir.write("Mixed/b-plain.frm", "x");
  const struct {
    const char* name;
    DWORD attribute;
  } marks[] = {{"Hidden/Form1.frm", FILE_ATTRIBUTE_HIDDEN},
               {"System/Form1.frm", FILE_ATTRIBUTE_SYSTEM},
               {"Mixed/a-hidden.frm", FILE_ATTRIBUTE_HIDDEN}};
  for (const auto& m : marks) {
    const std::wstring name = dir.file(m.name).wstring();
    ::SetFileAttributesW(name.c_str(), m.attribute);
    // The attribute is read back because a file system may not store it; the expectations below
    // would then fail for a reason unrelated to the search.
    if (!(::GetFileAttributesW(name.c_str()) & m.attribute))
      GTEST_SKIP() << "this file system keeps no hidden or system attribute";
  }
  EXPECT_FALSE(findsOrdinaryFile(dir.text("Hidden/Form1.frm")));
  EXPECT_FALSE(findsOrdinaryFile(dir.text("Hidden/")));
  EXPECT_FALSE(findsOrdinaryFile(dir.text("System/*.frm")));
  // The search goes on past a hidden file to the ordinary one after it.
  EXPECT_TRUE(findsOrdinaryFile(dir.text("Mixed/*.frm")));
#endif
}

TEST(FileIdentity, IsTheSameForTwoNamesOfOneFile) {
  TempDir dir;
  dir.write("a.txt", "x");
  dir.write("b.txt", "x");
  auto a = fileIdentity(dir.file("a.txt"));
  // Two empty results could compare equal, so this one must hold a value before a comparison with
  // it means anything.
  ASSERT_TRUE(a);
  EXPECT_EQ(fileIdentity(dir.file("./a.txt")), a);
  // b.txt holds the same bytes as a.txt, so identity must come from the file itself and not from
  // its content.
  EXPECT_NE(fileIdentity(dir.file("b.txt")), a);
  EXPECT_FALSE(fileIdentity(dir.file("missing")));
}

}  // namespace
}  // namespace qm
