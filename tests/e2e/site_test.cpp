// quillmark --site end to end: the example's site and group, what a page promises about
// its lines and links, the output folder it may use, and the input people really hand it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "e2e_support.h"
#include "platform/text.h"
#include "support/link_check.h"
#include "support/page_text.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The space is reserved in one step because the table below asks for large texts: 551,882 copies
// of 19 bytes make the ten-megabyte line.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) out += piece;
  return out;
}

// The lines of a text as a reader of the source sees them: CR LF, LF or CR end a line.
std::vector<std::string> linesOf(const std::string& text) {
  // Both kinds of line end close the line being gathered, so "a\r\n\r\nb" gives "a", "" and "b".
  // An empty text gives no lines at all.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // The LF of a CR LF pair is stepped over here. Without this the pair would end two lines and
      // every number after it would be off by one.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // A last line without an end still counts, while a text that ends in CR LF gets no empty line
  // after it. The test of line numbers relies on this, since it expects no element beyond the last
  // line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Windows-1252 bytes as UTF-8, every byte kept as the site keeps it.
std::string windows1252ToUtf8(const std::string& bytes) { return toUtf8(decodeWindows1252(bytes)); }

// Run without --quiet, so that the summary on standard output can be compared whole. The project
// is read before and after the run to show that documenting it changes none of its files.
TEST(QuillmarkSite, TheExampleIsDocumentedWholeAndChangesNoInput) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  const auto before = snapshot(tmp.file("project"));
  fs::path out = tmp.file("site");

  ProcessResult r = runQuillmark({"--site", vbp.string(), out.string()});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(portable(r.out), portable("5 members documented, 0 members with errors: " +
                                      (out / "index.html").string() + "\n"));
  EXPECT_EQ(snapshot(tmp.file("project")), before);
  for (const char* page : {"index.html", "symbols.html", "references.html", "files/Form1.frm.html",
                           "files/Module1.bas.html", "files/Gauge.ctl.html",
                           "files/Account.cls.html", "files/GaugePage.pag.html"})
    EXPECT_TRUE(fs::is_regular_file(out / page)) << page;
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<meta charset=\"utf-8\">")) << index.substr(0, 300);
  for (const char* link : {"files/Form1.frm.html", "files/Account.cls.html", "files/GaugePage.pag.html"})
    EXPECT_TRUE(contains(index, std::string("href=\"") + link + "\"")) << link;
}

// Compares each source with its page line by line: the bytes are split by linesOf, turned from
// Windows-1252 to UTF-8 and held against the text that lineText finds under the id of that number.
TEST(QuillmarkSite, EveryLineOfAMemberIsTheElementOfItsNumberWithTheTextAsWritten) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  fs::path out = tmp.file("site");
  ASSERT_EQ(runQuillmark({"--quiet", "--site", vbp.string(), out.string()}).exitCode, 0);

  for (const char* member : {"Form1.frm", "Account.cls", "Module1.bas", "GaugePage.pag"}) {
    SCOPED_TRACE(member);
    const auto lines = linesOf(readBytes(tmp.file("project") / member));
    const std::string page = readBytes(out / "files" / (std::string(member) + ".html"));
    // Elements are numbered from 1 and the vector from 0, so L1 is held against lines[0]. A
    // missing element ends the test at once, because the next check reads through the optional.
    for (std::size_t n = 1; n <= lines.size(); ++n) {
      auto text = lineText(page, static_cast<int>(n));
      ASSERT_TRUE(text) << "no element L" << n;
      EXPECT_EQ(*text, windows1252ToUtf8(lines[n - 1])) << "line " << n;
    }
    // One number past the last line must find nothing, or the page would have more lines than the
    // source.
    EXPECT_FALSE(lineText(page, static_cast<int>(lines.size()) + 1));
  }
}

TEST(QuillmarkSite, AGroupHasAnIndexOfItsProjectsEachASiteOfItsOwn) {
  TempDir tmp;
  copyDemo(tmp.file("project"));
  fs::path out = tmp.file("site");

  ProcessResult r = runQuillmark({"--site", (tmp.file("project") / "Demo.vbg").string(), out.string()});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "6 members documented, 0 members with errors")) << r.out;
  EXPECT_EQ(brokenLinksText(out), "");
  const std::string index = readBytes(out / "index.html");
  std::smatch m;
  std::vector<std::string> projectIndexes;
  // The pattern takes a link of exactly one folder and index.html, such as "Demo/index.html". The
  // group's own "index.html" has no slash and "../x/index.html" has one too many, so neither is
  // counted.
  std::regex link("href=\"([^\"/]+/index\\.html)\"");
  for (std::sregex_iterator it(index.begin(), index.end(), link), end; it != end; ++it)
    projectIndexes.push_back((*it)[1]);
  // A project may be linked more than once on the index. Sorting comes first because std::unique
  // drops only neighbours that are equal; what is left is one entry for each project.
  std::sort(projectIndexes.begin(), projectIndexes.end());
  projectIndexes.erase(std::unique(projectIndexes.begin(), projectIndexes.end()), projectIndexes.end());
  ASSERT_EQ(projectIndexes.size(), 2u) << index;
  for (const auto& p : projectIndexes) EXPECT_TRUE(fs::is_regular_file(out / p)) << p;
  // The site says nothing of where it was written from, so that it is the same anywhere.
  for (const auto& [name, bytes] : snapshot(out))
    EXPECT_FALSE(contains(bytes, tmp.path().string())) << name;
}

TEST(QuillmarkSite, TheExamplesFolderIsOneSiteOfEveryProjectUnderIt) {
  TempDir tmp;
  // The run works on a copy, so that a run that did write into its input could not spoil the
  // examples for other tests.
  fs::copy(examplesDir(), tmp.file("examples"), fs::copy_options::recursive);
  const auto before = snapshot(tmp.file("examples"));
  const fs::path out = tmp.file("site");

  ProcessResult r = runQuillmark({"--site", tmp.file("examples").string(), out.string()});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(contains(r.out, "10 members documented, 0 members with errors")) << r.out;
  EXPECT_EQ(snapshot(tmp.file("examples")), before);
  EXPECT_EQ(brokenLinksText(out), "");
  // Every project of the folder, each once though two groups and a reference name some.
  const std::string index = readBytes(out / "index.html");
  // Each project needs both its own index in a folder of its name and a link on the front page
  // whose text is that name.
  for (const char* project : {"Demo", "DemoTools", "LedgerApp", "LedgerCore"}) {
    EXPECT_TRUE(fs::is_regular_file(out / project / "index.html")) << project;
    EXPECT_TRUE(contains(index, std::string("<a href=\"") + project + "/index.html\">" + project + "</a>")) << project;
  }
  for (const char* group : {"groups/Demo.html", "groups/Ledger.html"})
    EXPECT_TRUE(contains(index, std::string("<a href=\"") + group + "\">")) << group;
  // The two Ledger projects reference each other by the files they make.
  EXPECT_TRUE(contains(readBytes(out / "LedgerApp/files/Books.bas.html"), "../../LedgerCore/files/Account.cls.html#L"));
  EXPECT_TRUE(contains(readBytes(out / "LedgerCore/files/Journal.cls.html"), "../../LedgerApp/files/Report.cls.html#L"));
}

TEST(QuillmarkSite, AFolderWithoutAProjectIsAnErrorAndNothingIsWritten) {
  TempDir tmp;
  tmp.write("empty/notes.txt", "nothing to document\r\n");
  ProcessResult r = runQuillmark({"--site", tmp.file("empty").string(), tmp.file("site").string()});
  EXPECT_EQ(r.exitCode, 2);
  // The whole message is compared, so a change to its wording has to be made here too.
  EXPECT_EQ(portable(r.err), portable("quillmark: " + tmp.file("empty").string() +
                                      ": no project (.vbp) or group (.vbg) in the folder or below it\n"));
  EXPECT_FALSE(fs::exists(tmp.file("site")));
  // A folder is input to the site alone: the classic pages take a project.
  r = runQuillmark({tmp.file("empty").string(), tmp.file("site").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(tmp.file("site")));
}

// Two runs write to one folder, with a member taken out of the project file in between. The second
// run has to tell its own stale page, which goes, from a file it did not make, which stays.
TEST(QuillmarkSite, ASiteIsWrittenAgainOverItselfAndLosesThePagesOfMembersThatAreGone) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  fs::path out = tmp.file("site");
  ASSERT_EQ(runQuillmark({"--quiet", "--site", vbp.string(), out.string()}).exitCode, 0);
  // Shows that the page was there after the first run; without this, its absence at the end would
  // prove nothing.
  ASSERT_TRUE(fs::exists(out / "files/Account.cls.html"));
  // A note of the user's own, put into the site between the runs.
  tmp.write("site/my-notes.txt", "mine");

  std::string project = readBytes(vbp);
  // The 28 characters are the whole entry: 26 of text and its CR LF, so no blank line stays
  // behind. If the entry were not found, erase would throw for a position past the end and the
  // test would fail instead of going on with the project unchanged.
  project.erase(project.find("Class=Account; Account.cls\r\n"), 28);
  tmp.write("project/Demo.vbp", project);
  ProcessResult r = runQuillmark({"--quiet", "--site", vbp.string(), out.string()});

  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(out / "files/Account.cls.html"));
  EXPECT_TRUE(fs::exists(out / "files/Form1.frm.html"));
  EXPECT_EQ(readBytes(out / "my-notes.txt"), "mine");
  EXPECT_EQ(brokenLinksText(out), "");
}

// The folder holds an index.html, so having a page of that name is not enough for a folder to be
// taken for an earlier site. The refusal must come before the first write: exit code 2, nothing on
// standard output and no files or assets folder.
TEST(QuillmarkSite, AFolderOfOtherFilesIsRefusedAndLeftAsItWas) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  tmp.write("mine/thesis.doc", "years of work");
  tmp.write("mine/index.html", "my own page");
  const auto before = snapshot(tmp.file("mine"));

  ProcessResult r = runQuillmark({"--site", vbp.string(), tmp.file("mine").string()});

  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(r.err, "quillmark: ")) << r.err;
  // The path is accepted in either spelling, as it stands in the message or after both sides went
  // through portable.
  EXPECT_TRUE(contains(r.err, portable(tmp.file("mine").string())) ||
              contains(portable(r.err), portable(tmp.file("mine").string())))
      << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(snapshot(tmp.file("mine")), before);
  EXPECT_FALSE(fs::exists(tmp.file("mine") / "files"));
  EXPECT_FALSE(fs::exists(tmp.file("mine") / "assets"));
}

// The site folder must not exist afterwards, so the name of the code page has to be checked before
// the output folder is made.
TEST(QuillmarkSite, AnUnknownCodePageStopsBeforeAnythingIsWritten) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  ProcessResult r =
      runQuillmark({"--site", "--encoding", "no-such-page", vbp.string(), tmp.file("site").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(portable(r.err), "quillmark: unknown code page: no-such-page\n");
  EXPECT_FALSE(fs::exists(tmp.file("site")));
}

// The same bytes would also decode as Windows-1252, to other letters and without an error, so the
// text of the lines is what shows that the option was followed.
TEST(QuillmarkSite, SourcesAreDecodedFromTheCodePageChosen) {
  TempDir tmp;
  tmp.write("p/P.vbp", "Name=\"P\"\r\nModule=M; M.bas\r\n");
  // "' Привет" and a string "мир" in Windows-1251.
  tmp.write("p/M.bas",
            "Attribute VB_Name = \"M\"\r\n' \xCF\xF0\xE8\xE2\xE5\xF2\r\nPublic Const S = \"\xEC\xE8\xF0\"\r\n");
  ProcessResult r = runQuillmark({"--quiet", "--site", "--encoding", "windows-1251",
                                  tmp.file("p/P.vbp").string(), tmp.file("site").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string page = readBytes(tmp.file("site/files/M.bas.html"));
  // value_or turns a missing line into "", which fails the comparison with a readable message
  // instead of reading an empty optional.
  EXPECT_EQ(lineText(page, 2).value_or(""), "' Привет");
  EXPECT_EQ(lineText(page, 3).value_or(""), "Public Const S = \"мир\"");
}

// Input people really hand the tool: each case gets a clear message, the exit code, and
// the rest of the site with every link resolving; no input changes.
struct BadSiteInput {
  const char* name;
  std::function<void(const TempDir& tmp)> make;  // fills "p/", the input is p/P.vbp or p/G.vbg
  const char* input;
  // In the rows below 1 stands for a run in which a member or project could not be read or
  // written, and 0 for a clean run or one with nothing worse than warnings.
  int exitCode;
  // The parts must appear in the order given here. An empty list asks nothing of standard error.
  std::vector<std::string> errParts;  // parts of standard error; {DIR} is the folder p/
  // Called after the run, once index.html is known to exist and the links are known to resolve, so
  // a row checks just what is special to it.
  std::function<void(const fs::path& out)> check;
};

// GoogleTest finds this overload by the type's namespace when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const BadSiteInput& c, std::ostream* os) { *os << c.name; }

// The module calls itself Good whatever file it is written to. Rows that store it as Util.bas or
// under a long name therefore expect pages named after the file, not after VB_Name.
const std::string kModule = "Attribute VB_Name = \"Good\"\r\nPublic Sub A()\r\nEnd Sub\r\n";

// The bytes come straight from the generator, whose sequence the C++ standard fixes for a given
// seed, so the same file is made on every system. A distribution would not promise that.
std::string junk(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The name of a row becomes part of a test's name, so it must be unique and made of letters,
// digits and underscores. One row is also looked up by its name in the test body, which has to
// follow if it is renamed.
const BadSiteInput kBadInputs[] = {
    {"MissingMember",
     [](const TempDir& t) {
       // The missing form is listed before the good module, so the run has to go on past the
       // failure for Good.bas to get its page.
       t.write("p/P.vbp", "Name=\"P\"\r\nForm=Gone.frm\r\nModule=Good; Good.bas\r\n");
       t.write("p/Good.bas", kModule);
     },
     "p/P.vbp", 1, {"error: {DIR}Gone.frm: file not found"},
     [](const fs::path& out) {
       const std::string index = readBytes(out / "index.html");
       // The index still names the missing member, but as plain text, since there is no page for a
       // link to lead to.
       EXPECT_TRUE(contains(index, "Gone.frm"));
       EXPECT_FALSE(contains(index, "href=\"files/Gone.frm.html\""));
       EXPECT_TRUE(fs::exists(out / "files/Good.bas.html"));
     }},
    {"BinaryAndEmptyMembers",
     [](const TempDir& t) {
       // Neither junk nor an empty file counts as an error: the exit code stays 0 and both members
       // get a page.
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Bin; Bin.bas\r\nModule=Empty; Empty.bas\r\n");
       t.write("p/Bin.bas", junk(64 * 1024, 7));
       t.write("p/Empty.bas", "");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::exists(out / "files/Bin.bas.html"));
       EXPECT_TRUE(fs::exists(out / "files/Empty.bas.html"));
     }},
    {"TenMegabyteLine",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Long; Long.bas\r\n");
       // The piece is 19 bytes long, so 10,485,760 / 19 gives 551,882 copies and a line two bytes
       // short of ten megabytes.
       t.write("p/Long.bas", "Sub A()\r\n" + repeat("x = Len(s) & \"<q>\" ", 10 * 1024 * 1024 / 19) +
                                 "\r\nEnd Sub\r\n");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       const std::string page = readBytes(out / "files/Long.bas.html");
       // The long line is the second one. Finding L3, the End Sub after it, shows that the page
       // goes on past it and was not cut off inside.
       EXPECT_TRUE(contains(page, "id=\"L3\""));
     }},
    {"TwoHundredThousandLines",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Many; Many.bas\r\n");
       // One line for Sub, 199,998 in the middle and one for End Sub make 200,000, the last number
       // the check below looks for.
       t.write("p/Many.bas", "Sub A()\r\n" + repeat("    n = n + 1 ' more\r\n", 199998) + "End Sub\r\n");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       const std::string page = readBytes(out / "files/Many.bas.html");
       EXPECT_TRUE(contains(page, "id=\"L200000\""));
       EXPECT_FALSE(contains(page, "id=\"L200001\""));
     }},
    {"UnclosedBeginAndEndWithoutBegin",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nForm=Open.frm\r\nForm=Extra.frm\r\n");
       t.write("p/Open.frm", "VERSION 5.00\r\nBegin VB.Form Open\r\n   Begin VB.TextBox T\r\n");
       t.write("p/Extra.frm",
               "VERSION 5.00\r\nBegin VB.Form Extra\r\nEnd\r\nEnd\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
     },
     // Each warning is printed as a line of its own, with the line it is about.
     "p/P.vbp", 0, {"quillmark: warning: {DIR}Open.frm: line 2: Begin without End\n", "Open.frm",
                    "quillmark: warning: {DIR}Extra.frm: line 4: End without Begin\n", "Extra.frm"},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::exists(out / "files/Open.frm.html"));
       EXPECT_TRUE(contains(readBytes(out / "files/Extra.frm.html"), "Form_Load"));
     }},
    {"GroupWithAMissingProjectAndItself",
     [](const TempDir& t) {
       // The group names a project that is not there and also its own file. The run must finish
       // instead of following the group into itself, and still document P.
       t.write("p/G.vbg", "VBGROUP 5.0\r\nStartupProject=P.vbp\r\nProject=Gone\\Gone.vbp\r\nProject=G.vbg\r\n");
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Good; Good.bas\r\n");
       t.write("p/Good.bas", kModule);
     },
     "p/G.vbg", 1, {"Gone.vbp", "G.vbg"},
     [](const fs::path& out) { EXPECT_TRUE(contains(readBytes(out / "index.html"), "Gone.vbp")); }},
    {"MemberListedTwice",
     [](const TempDir& t) {
       // The two entries differ only in the case of the file name and mean one file. That is worth
       // a warning but no error, so the exit code stays 0.
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Good; Good.bas\r\nModule=Good; GOOD.BAS\r\n");
       t.write("p/Good.bas", kModule);
     },
     "p/P.vbp", 0, {"twice"},
     [](const fs::path& out) { EXPECT_TRUE(fs::exists(out / "files/Good.bas.html")); }},
    {"NamesWithMarkupAndLettersOutsideAscii",
     [](const TempDir& t) {
       // The project file holds its names as Windows-1252 bytes, while the file on disk is named
       // in UTF-8 on the next line. The member is found only if the name is decoded first: byte F6
       // becomes C3 B6.
       t.write("p/P.vbp", "Name=\"<P> & \"\"Q\"\" 'R'\"\r\nModule=Z\xF6; Z\xF6\xEB & <x>.bas\r\n");
       t.write("p/Z\xC3\xB6\xC3\xAB & <x>.bas",
               "Attribute VB_Name = \"Z\xF6\"\r\n' Says <hello> & \"bye\"\r\nPublic Sub Gr\xFC\xDF()\r\nEnd Sub\r\n");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       // In the page's name "&", "<" and ">" each become "_", so "& <x>" turns into "_ _x_", while
       // the letters outside ASCII are kept.
       const std::string page = readBytes(out / "files/Z\xC3\xB6\xC3\xAB _ _x_.bas.html");
       EXPECT_TRUE(contains(page, "Gr\xC3\xBC\xC3\x9F"));
       EXPECT_FALSE(contains(readBytes(out / "index.html"), "<P>"));
     }},
    // The page of B cannot be written (a folder has its name): the pages written before
    // it and after it, the symbols and the search leave it without a link.
    {"APageThatCannotBeWritten",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=A; A.bas\r\nModule=B; B.bas\r\nModule=C; C.bas\r\n");
       t.write("p/A.bas", "Attribute VB_Name = \"A\"\r\nPublic Sub InA()\r\n    InB\r\nEnd Sub\r\n");
       t.write("p/B.bas", "Attribute VB_Name = \"B\"\r\nPublic Sub InB()\r\n    InA: InC\r\nEnd Sub\r\n");
       t.write("p/C.bas", "Attribute VB_Name = \"C\"\r\nPublic Sub InC()\r\n    InB\r\nEnd Sub\r\n");
       // Made inside the output folder before the run, so the name of B's page is already taken
       // when the run comes to write it.
       fs::create_directories(t.file("site/files/B.bas.html"));
     },
     "p/P.vbp", 1, {"B.bas"},
     [](const fs::path& out) {
       for (const char* page : {"files/A.bas.html", "files/C.bas.html"}) {
         // The call stays readable on the pages of A and C; only its link is gone.
         EXPECT_EQ(lineText(readBytes(out / page), 3), "    InB") << page;
         EXPECT_FALSE(contains(readBytes(out / page), "B.bas.html")) << page;
       }
       // The symbol table still lists InB with its module and line, as plain text. The search
       // index leaves it out altogether, because an entry there exists to lead to a page.
       EXPECT_TRUE(contains(readSymbolsPages(out), "<tr><td>InB<td>Sub<td>Public<td>B<td>2\n"));
       EXPECT_FALSE(contains(readBytes(out / "assets/search-index.js"), "InB"));
       EXPECT_TRUE(contains(readBytes(out / "index.html"), "<li class=\"missing\"><span class=\"file\">B.bas</span>"));
     }},
    // Two projects whose names differ only in case: a folder each, and a reference
    // written in yet another case leads to the one it names.
    {"ProjectsNamedAlikeButForCase",
     [](const TempDir& t) {
       t.write("p/G.vbg", "VBGROUP 5.0\r\nStartupProject=App\\App.vbp\r\nProject=a\\Tools.vbp\r\nProject=b\\TOOLS.vbp\r\n");
       // The reference climbs out of App and names B\tools.vbp, which matches b/TOOLS.vbp in
       // neither folder nor file case. A path compared letter by letter would miss it.
       t.write("p/App/App.vbp", "Name=\"App\"\r\nReference=*\\A..\\B\\tools.vbp\r\nModule=Main; Main.bas\r\n");
       t.write("p/App/Main.bas", "Attribute VB_Name = \"Main\"\r\nSub Go()\r\n    Call Upper: Lower\r\nEnd Sub\r\n");
       t.write("p/a/Tools.vbp", "Name=\"Tools\"\r\nModule=L; L.bas\r\n");
       t.write("p/a/L.bas", "Attribute VB_Name = \"L\"\r\nPublic Sub Lower()\r\nEnd Sub\r\n");
       t.write("p/b/TOOLS.vbp", "Name=\"TOOLS\"\r\nModule=U; U.bas\r\n");
       t.write("p/b/U.bas", "Attribute VB_Name = \"U\"\r\nPublic Sub Upper()\r\nEnd Sub\r\n");
     },
     "p/G.vbg", 0, {},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::is_regular_file(out / "Tools/files/L.bas.html"));
       // Tools is listed first and keeps its name; TOOLS comes later and gets "-2". On a disk that
       // ignores case the two would otherwise share one folder and overwrite each other's pages.
       EXPECT_TRUE(fs::is_regular_file(out / "TOOLS-2/files/U.bas.html"));
       // Upper is a link because App references the project it is in. Lower stays plain text
       // although a project of the same group has it, since App has no reference to that one.
       EXPECT_EQ(between(readBytes(out / "App/files/Main.bas.html"), "<span id=\"L3\">", "\n"),
                 "<span id=\"L3\">    <span class=k>Call</span> "
                 "<a href=\"../../TOOLS-2/files/U.bas.html#L2\">Upper</a>: Lower</span>");
       const std::string index = readBytes(out / "index.html");
       EXPECT_TRUE(contains(index, "<a href=\"App/index.html\">App</a> <span class=\"startup\">(startup project)"
                                   "</span></td><td></td><td>1</td><td>4</td><td><a href=\"TOOLS-2/index.html\">TOOLS</a>"))
           << index;
       EXPECT_TRUE(contains(index, "<a href=\"Tools/index.html\">Tools</a>"));
       EXPECT_TRUE(contains(readBytes(out / "TOOLS-2/files/U.bas.html"), "href=\"../../App/files/Main.bas.html#L3\""));
       // The other side of the same rule: the call to Lower was not resolved, so its page must not
       // list App as a caller.
       EXPECT_FALSE(contains(readBytes(out / "Tools/files/L.bas.html"), "App/files"));
     }},
    // Projects whose names Windows would take for a device even with an extension or
    // blanks before it, and one with "#", "%" and "&": their folders follow the rule of
    // the member pages' names.
    {"ProjectNamesWindowsCannotHoldAsFolders",
     [](const TempDir& t) {
       t.write("p/G.vbg", "VBGROUP 5.0\r\nProject=a\\A.vbp\r\nProject=b\\B.vbp\r\nProject=c\\C.vbp\r\n");
       t.write("p/a/A.vbp", "Name=\"Con .Tools\"\r\nModule=M; M.bas\r\n");
       t.write("p/b/B.vbp", "Name=\"Aux.Lib\"\r\nModule=M; M.bas\r\n");
       t.write("p/c/C.vbp", "Name=\"R&D #1 100%\"\r\nModule=M; M.bas\r\n");
       for (const char* folder : {"a", "b", "c"})
         t.write(std::string("p/") + folder + "/M.bas", "Attribute VB_Name = \"M\"\r\nSub Go()\r\nEnd Sub\r\n");
     },
     "p/G.vbg", 0, {},
     [](const fs::path& out) {
       // "Con .Tools" and "Aux.Lib" get a leading "_", and in "R&D #1 100%" each of the three
       // special characters becomes "_", which gives "R_D _1 100_".
       for (const char* folder : {"_Con .Tools", "_Aux.Lib", "R_D _1 100_"})
         EXPECT_TRUE(fs::is_regular_file(out / folder / "files/M.bas.html")) << folder;
       // The folder's name appears percent-encoded in the link, while the text shown is the
       // project's name as written, without the "_".
       EXPECT_TRUE(contains(readBytes(out / "index.html"), "<a href=\"_Con%20.Tools/index.html\">Con .Tools</a>"));
     }},
    // A blank and a "#" in a member's file name: the page's name has "_" for the "#" (a
    // link would read it as a fragment), and every link to it has the blank percent-encoded.
    {"AMemberWithAHashInItsName",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Odd; Odd #1.bas\r\nModule=M; M.bas\r\n");
       t.write("p/Odd #1.bas", "Attribute VB_Name = \"Odd\"\r\nPublic Sub Hash()\r\n    Call Mark\r\nEnd Sub\r\n");
       t.write("p/M.bas", "Attribute VB_Name = \"M\"\r\nPublic Sub Mark()\r\n    Call Hash: Odd.Hash\r\nEnd Sub\r\n");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::is_regular_file(out / "files/Odd _1.bas.html"));
       EXPECT_TRUE(contains(readBytes(out / "index.html"), "<a href=\"files/Odd%20_1.bas.html\">Odd #1.bas</a>"));
       const std::string symbols = readSymbolsPages(out);
       EXPECT_TRUE(contains(symbols, "<a href=\"files/Odd%20_1.bas.html#L2\">Hash</a>"));
       EXPECT_TRUE(contains(symbols, "<a href=\"files/Odd%20_1.bas.html\">Odd</a>"));
       const std::string search = readBytes(out / "assets/search-index.js");
       EXPECT_TRUE(contains(search, "[\"Hash\",\"Sub\",\"Odd\",\"files/Odd%20_1.bas.html#L2\",\"\",\"Public Sub Hash()\"]"));
       EXPECT_TRUE(contains(search, "[\"Odd #1.bas\",\"File\",\"Odd\",\"files/Odd%20_1.bas.html\"]"));
       const std::string m = readBytes(out / "files/M.bas.html");
       EXPECT_TRUE(contains(m, "<a href=\"../files/Odd%20_1.bas.html#L2\">Hash</a>: "
                               "<a href=\"../files/Odd%20_1.bas.html#L1\">Odd</a>.<a href=\"../files/Odd%20_1.bas.html#L2\">Hash</a>"));
       EXPECT_TRUE(contains(readBytes(out / "files/Odd _1.bas.html"), "<a href=\"../files/M.bas.html#L3\">M › Mark, line 3</a>"));
       // Neither spelling may end a link on this page: the raw name would be cut at the "#", and
       // the page's name with a bare blank is not a valid address.
       EXPECT_FALSE(contains(m, "Odd #1.bas.html\""));
       EXPECT_FALSE(contains(m, "Odd _1.bas.html\""));
     }},
    // The bytes 0x80-0x9F in a comment, a string and names: Windows-1252's characters, and
    // the five it leaves undefined (C1 controls, which HTML cannot carry) left out of the
    // text and made "_" in ids, so that the ids stay unique and the links find them.
    {"TheBytes0x80To0x9FInTextAndNames",
     [](const TempDir& t) {
       std::string high;
       for (int b = 0x80; b <= 0x9F; ++b) high += static_cast<char>(b);
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=High; High.bas\r\nForm=F.frm\r\n");
       // A\x81 and A are different names that look the same once the control character is left
       // out, and \x8D is a name of which nothing is left to show. Both would give repeated or
       // empty ids if these were built from the shown text.
       t.write("p/High.bas", "Attribute VB_Name = \"High\"\r\n' " + high + "\r\nPublic Const S = \"" + high +
                                 "\"\r\nPublic Sub A\x81()\r\nEnd Sub\r\nPublic Sub A()\r\n    Call A\x81: Call \x8D\r\n"
                                 "End Sub\r\nPublic Sub \x8D()\r\nEnd Sub\r\nPublic Sub Euro\x80()\r\nEnd Sub\r\n");
       t.write("p/F.frm", "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin VB.TextBox txt\x81\r\n   End\r\n"
                          "   Begin VB.TextBox txt\r\n   End\r\nEnd\r\nAttribute VB_Name = \"F\"\r\n"
                          "Private Sub txt\x81_Change()\r\n    txt\x81.Text = S: txt.Text = S: Euro\x80\r\nEnd Sub\r\n");
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       // Works out the text a page should show for given bytes. In UTF-8 the controls U+0080 to
       // U+009F are C2 followed by 80 to 9F, so such pairs are dropped: byte 81 becomes C2 81 and
       // goes, while byte 80 becomes the euro sign, E2 82 AC, and stays.
       const auto shown = [](std::string bytes) {
         std::string utf8 = windows1252ToUtf8(bytes), kept;
         for (std::size_t i = 0; i < utf8.size(); ++i) {
           // The limit of 9F matters because C2 also begins ordinary characters, such as the
           // no-break space, C2 A0, which must be kept.
           if (utf8[i] == '\xC2' && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
             ++i;
             continue;
           }
           kept += utf8[i];
         }
         return kept;
       };
       std::string high;
       for (int b = 0x80; b <= 0x9F; ++b) high += static_cast<char>(b);
       const std::string page = readBytes(out / "files/High.bas.html");
       EXPECT_EQ(lineText(page, 2), shown("' " + high));
       // The same line again, spelled out: 32 bytes less the five undefined ones leave 27
       // characters. The expectation above goes through the program's own decoder, so a mistake in
       // its table could pass there but not here.
       EXPECT_EQ(lineText(page, 2), "' €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ");
       EXPECT_EQ(lineText(page, 3), shown("Public Const S = \"" + high + "\""));
       EXPECT_EQ(lineText(page, 11), "Public Sub Euro€()");
       for (const fs::path& p : {out / "files/High.bas.html", out / "files/F.frm.html"}) {
         const std::vector<std::string> ids = idsOf(readBytes(p));
         // A set drops repeats, so equal sizes mean that no id occurs twice on the page.
         EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << p;
         EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string()), 0) << p;
         EXPECT_FALSE(contains(readBytes(p), "\xC2\x81")) << p;
       }
       const std::string form = readBytes(out / "files/F.frm.html");
       // The control txt\x81 is shown as "txt", but its id ends in "_", so the link leads to it
       // and not to the control that is really named txt.
       EXPECT_TRUE(contains(form, "<a href=\"#ctl-txt_\">txt</a>.Text")) << between(form, "<span id=\"L10\">", "\n");
       EXPECT_TRUE(contains(form, "<a href=\"../files/High.bas.html#L11\">Euro€</a>"));
     }},
    {"MemberOutsideTheProjectFolder",
     [](const TempDir& t) {
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Util; ..\\Shared\\Util.bas\r\n");
       t.write("Shared/Util.bas", kModule);
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       // The ".." of the path is not followed in the output: the page goes below files/_outside.
       // The check after it makes sure that none landed beside the source.
       EXPECT_TRUE(fs::exists(out / "files/_outside/Shared/Util.bas.html"));
       EXPECT_FALSE(fs::exists(out.parent_path() / "Shared/Util.bas.html"));
     }},
    // A NUL ends the name for the system: the page is never named after the bytes before
    // or beyond it, and Good.bas is not read twice under another name.
    {"NulInAMemberPath",
     [](const TempDir& t) {
       // The NUL is added as a string of one character, because a literal is read as a C string
       // and would end there, losing "..\x.bas".
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=Good; Good.bas\r\nModule=N; Good.bas" + std::string(1, '\0') + "..\\x.bas\r\n");
       t.write("p/Good.bas", kModule);
     },
     "p/P.vbp", 1, {"the path holds a NUL character"},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::exists(out / "files/Good.bas.html"));
       for (const auto& [name, bytes] : snapshot(out / "files"))
         EXPECT_EQ(name, "Good.bas.html");
     }},
    {"GroupProjectsNamedAsTheGroupsOwnFiles",
     [](const TempDir& t) {
       t.write("p/G.vbg", "VBGROUP 5.0\r\nProject=a\\A.vbp\r\nProject=b\\B.vbp\r\nProject=c\\C.vbp\r\n"
                          "Project=d\\D.vbp\r\n");
       // The first three names are those of entries the group's site has at its top, two of them
       // in another case, so each of these projects must move aside and gets "-2".
       t.write("p/a/A.vbp", "Name=\"index.html\"\r\nModule=Good; Good.bas\r\n");
       t.write("p/b/B.vbp", "Name=\"Assets\"\r\nModule=Good; Good.bas\r\n");
       t.write("p/c/C.vbp", "Name=\"SYMBOLS.HTML\"\r\nModule=Good; Good.bas\r\n");
       // A name longer than a file system's names.
       t.write("p/d/D.vbp", "Name=\"" + std::string(300, 'd') + "\"\r\nModule=Good; Good.bas\r\n");
       for (const char* d : {"a", "b", "c", "d"}) t.write(std::string("p/") + d + "/Good.bas", kModule);
     },
     "p/G.vbg", 0, {},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::is_directory(out / "index.html-2"));
       EXPECT_TRUE(fs::is_directory(out / "Assets-2"));
       EXPECT_TRUE(fs::is_directory(out / "SYMBOLS.HTML-2"));
       EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
       // The name of 300 letters has to be shortened to fit the 255 bytes that common file systems
       // allow for a name.
       for (const auto& e : fs::directory_iterator(out))
         EXPECT_LE(e.path().filename().string().size(), 255u);
     }},
    {"GroupListingOneProjectTwoWays",
     [](const TempDir& t) {
       // All three entries mean Self.vbp, through ".", another case and "..". No folder "sub" is
       // ever made, so the last one can be resolved only in the text of the path and not by asking
       // the disk.
       t.write("p/G.vbg", "VBGROUP 5.0\r\nProject=.\\self.vbp\r\nProject=Self.vbp\r\nProject=sub\\..\\SELF.VBP\r\n");
       t.write("p/Self.vbp", "Name=\"Self\"\r\nModule=Good; Good.bas\r\n");
       t.write("p/Good.bas", kModule);
     },
     "p/G.vbg", 0, {"listed twice", "listed twice"},
     [](const fs::path& out) {
       EXPECT_TRUE(fs::is_directory(out / "Self"));
       EXPECT_FALSE(fs::exists(out / "Self-2"));
     }},
    {"AMemberNameTooLongForAPageName",
     [](const TempDir& t) {
       // The two file names are 245 bytes each and differ only at the 241st. A name cut before
       // that point would be the same for both, so the check counts the pages as well as measuring
       // them.
       const std::string name(240, 'n');
       t.write("p/P.vbp", "Name=\"P\"\r\nModule=A; " + name + "a.bas\r\nModule=B; " + name + "b.bas\r\n");
       t.write("p/" + name + "a.bas", kModule);
       t.write("p/" + name + "b.bas", kModule);
     },
     "p/P.vbp", 0, {},
     [](const fs::path& out) {
       std::set<std::string> pages;
       for (const auto& e : fs::directory_iterator(out / "files")) {
         const std::string page = e.path().filename().string();
         EXPECT_LE(page.size(), 255u) << page;
         EXPECT_TRUE(page.ends_with(".html")) << page;
         pages.insert(page);
       }
       EXPECT_EQ(pages.size(), 2u);
     }},
};

// Each case with one worker and with several: it says what was wrong and writes the rest.
class QuillmarkSiteBadInput : public testing::TestWithParam<std::tuple<BadSiteInput, int>> {};

// Fills the folder, runs the program once and then checks from the general to the particular: exit
// code, messages, an index, links that resolve, what the row asks for, and last that the input is
// unchanged.
TEST_P(QuillmarkSiteBadInput, Run) {
  const BadSiteInput& c = std::get<0>(GetParam());
  const std::string jobs = std::to_string(std::get<1>(GetParam()));
#ifdef _WIN32
  if (std::string(c.name) == "NamesWithMarkupAndLettersOutsideAscii")
    GTEST_SKIP() << "Windows does not allow < > in file names";
#endif
  TempDir tmp;
  c.make(tmp);
  // Taken after make and over the whole temporary folder, so that a file written beside the site
  // by mistake shows up too, not just a change under p/.
  const auto before = snapshot(tmp.path());
  fs::path out = tmp.file("site");

  ProcessResult r = runQuillmark({"-j", jobs, "--site", tmp.file(c.input).string(), out.string()});

  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  // Joining an empty name puts a separator at the end, so that "{DIR}Gone.frm" becomes the full
  // path of the file.
  std::string dir = (tmp.file("p") / "").string();
  std::size_t from = 0;
  // Each part is copied, because the folder is filled in and the rows are constant.
  for (std::string part : c.errParts) {
    if (auto at = part.find("{DIR}"); at != std::string::npos) part.replace(at, 5, dir);
    const std::size_t at = portable(r.err).find(portable(part), from);
    EXPECT_NE(at, std::string::npos) << "no '" << part << "' in order in:\n" << r.err;
    // The next search begins where this match begins, not after it, so a part may lie within the
    // one before: "Open.frm" is found inside the warning that names the file.
    if (at != std::string::npos) from = at;
  }
  // Stops here when there is no index, since the checks of the rows read the pages on the strength
  // of it.
  ASSERT_TRUE(fs::is_regular_file(out / "index.html")) << r.err;
  EXPECT_EQ(brokenLinksText(out), "");
  c.check(out);
  auto after = snapshot(tmp.path());
  // The site's files are taken out of the second snapshot alone. A row may therefore make folders
  // under site/ beforehand, but a file put there would stay in the first snapshot and fail the
  // comparison.
  for (auto it = after.begin(); it != after.end();)
    it = it->first.starts_with("site/") ? after.erase(it) : std::next(it);
  EXPECT_EQ(after, before);
}

#ifndef _WIN32
// A disk that fills while the unused-code page (8,000 Subs nothing calls) is written over an
// earlier site's: the run stops, and the earlier page stays whole under its name, with
// nothing left beside it.
TEST(QuillmarkSite, AFullDiskLeavesNoPageCutShort) {
  // Twenty modules of 400 procedures each give the 8,000. Every name carries its module, as in
  // M3_S17, so no two are alike.
  TempDir tmp;
  std::string vbp = "Name=\"P\"\r\n";
  for (int m = 0; m < 20; ++m) {
    const std::string name = "M" + std::to_string(m);
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
    std::string code = "Attribute VB_Name = \"" + name + "\"\r\n";
    for (int k = 0; k < 400; ++k) code += "Public Sub " + name + "_S" + std::to_string(k) + "()\r\nEnd Sub\r\n";
    tmp.write("p/" + name + ".bas", code);
  }
  tmp.write("p/P.vbp", vbp);
  const fs::path out = tmp.file("site");
  ASSERT_EQ(runQuillmark({"--site", tmp.file("p/P.vbp").string(), out.string()}).exitCode, 0);
  const std::string before = readBytes(out / "unused.html");
  constexpr long long kLimit = 512 * 1024;
  // The earlier page must be larger than the limit, or the second run could write it whole and the
  // test would show nothing. If the pages become more compact, the project has to grow.
  ASSERT_GT(before.size(), static_cast<std::size_t>(kLimit));

  // The same project goes into the same folder, this time with the limit, so the page that fails
  // already has a complete one under its name.
  const ProcessResult r = runQuillmark({"--site", tmp.file("p/P.vbp").string(), out.string()}, kLimit);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_TRUE(contains(r.err, "unused.html")) << r.err;
  EXPECT_EQ(readBytes(out / "unused.html"), before);
  // A page in the making has a name ending in ".part"; after the failed run none may be left in
  // the site.
  for (const auto& [name, bytes] : snapshot(out)) EXPECT_FALSE(name.ends_with(".part")) << name;
}
#endif

// Pairs every row with 1, 2 and 7 workers and names the tests after both, such as
// MissingMember_j7, so that a failure tells at once whether the number of workers matters.
INSTANTIATE_TEST_SUITE_P(Cases, QuillmarkSiteBadInput,
                         testing::Combine(testing::ValuesIn(kBadInputs), testing::Values(1, 2, 7)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_j" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace qm::test
