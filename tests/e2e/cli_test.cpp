// quillmark end to end: the pages it writes, its messages and exit codes, and that it never
// changes a file it reads.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Drops a CR only where an LF follows: "a\r\nb\rc" becomes "a\nb\rc", and a CR at the very end
// stays.
std::string toLf(const std::string& crlf) {
  std::string out;
  for (size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) out += crlf[i];
  return out;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(QuillmarkDemo, WritesTheExpectedPagesAndChangesNoInput) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  // Taken before the run, so that the comparison below shows a changed, added or removed file in
  // the project folder.
  const auto before = snapshot(tmp.file("project"));
  fs::path out = tmp.file("out");

  ProcessResult r = runQuillmark({vbp.string(), out.string()});

  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(portable(r.out),
            portable("3 files documented, 0 files with errors: " + (out / "index.html").string() + "\n"));
  EXPECT_EQ(snapshot(tmp.file("project")), before);
  const auto pages = snapshot(out);
  const auto expected = snapshot(expectedDir() / "Demo");
  // Seven is the index plus two pages for each of the three sources. Without this check an empty
  // folder of expected pages would let the loop below pass without comparing anything.
  ASSERT_EQ(expected.size(), 7u);
  for (const auto& [name, bytes] : expected) {
    auto it = pages.find(name);
    // Has to be an ASSERT, since the next line reads through the iterator.
    ASSERT_NE(it, pages.end()) << name;
    EXPECT_EQ(it->second, bytes) << name;
  }
  // Each expected page was found above, so equal counts mean that no other file was written.
  EXPECT_EQ(pages.size(), expected.size());
}

TEST(QuillmarkDemo, LfLineEndsAndOtherLetterCaseGiveTheSamePages) {
  TempDir tmp;
  fs::path dir = tmp.file("project");
  copyDemo(dir);
  // As checked out on Linux: LF line ends, and the project names its files in capitals.
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    // The whole file is in memory before the stream below truncates it.
    std::string bytes = toLf(readBytes(e.path()));
    if (e.path().extension() == ".vbp") {
      for (const char* name : {"Form1.frm", "Module1.bas", "Gauge.ctl"}) {
        std::string upper = name;
        // toupper is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Changes the first mention of the name in place. Upper case keeps the length, "Form1.frm"
        // and "FORM1.FRM" both being 9 characters, so upper.size() also counts what is taken out.
        // The name must occur: with npos as position, replace throws.
        bytes.replace(bytes.find(name), upper.size(), upper);
      }
    }
    // Binary mode keeps Windows from turning each LF back into CRLF. The unnamed stream is flushed
    // and closed at the end of the statement, before quillmark runs.
    std::ofstream(e.path(), std::ios::binary) << bytes;
  }
  ProcessResult r = runQuillmark({(dir / "Demo.vbp").string(), tmp.file("out").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto pages = snapshot(tmp.file("out"));
  const auto expected = snapshot(expectedDir() / "Demo");
  // The pages are named after the rows, as the project spells them.
  EXPECT_EQ(pages.at("FORM1src.html"), expected.at("Form1src.html"));
  // at() throws for a page that was not written, which fails the test just as a difference does.
  EXPECT_EQ(pages.at("MODULE1src.html"), expected.at("Module1src.html"));
  // Only the sizes are compared here; a name in capitals is as long as in the project's own
  // spelling.
  EXPECT_EQ(pages.at("GAUGE.html").size(), expected.at("Gauge.html").size());
}

TEST(QuillmarkDemo, TheProjectsOwnFolderAsOutputLeavesEveryInputAlone) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  const auto before = snapshot(tmp.file("project"));
  ProcessResult r = runQuillmark({"--quiet", vbp.string(), tmp.file("project").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto after = snapshot(tmp.file("project"));
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
  // Seven more files and unchanged inputs together mean that no page took the name of an input.
  EXPECT_EQ(after.size(), before.size() + 7);
}

// Filled by position, so a case has to spell out the project name to reach exitCode, although it
// has a default. Only the last member can be left off.
struct FailureCase {
  const char* name;
  std::map<std::string, std::string> files;  // the project folder; "P.vbp" is the project
  std::string project = "P.vbp";
  int exitCode;
  std::vector<std::string> messages;  // parts of standard error, in order; {DIR} is the folder
  bool outputFolderCreated;
  bool outputIsProjectFolder = false;
};

// Each FailureCase becomes one run of the test below, named after its name member, such as
// Cases/QuillmarkFailure.Run/MissingSource.
class QuillmarkFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(QuillmarkFailure, Run) {
  const FailureCase& c = GetParam();
  TempDir tmp;
  fs::path dir = tmp.file("project");
  fs::create_directories(dir);
  for (const auto& [name, bytes] : c.files) tmp.write("project/" + name, bytes);
  // Taken once the case's files are written and before the run, so it holds exactly the inputs.
  const auto before = snapshot(dir);
  fs::path out = c.outputIsProjectFolder ? dir : tmp.file("out");

  ProcessResult r = runQuillmark({(dir / c.project).string(), out.string()});

  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  const std::string err = portable(r.err);
  size_t at = 0;
  // Copied, not referenced, because the placeholder is replaced in it while the case itself is
  // const.
  for (std::string m : c.messages) {
    // Replaces one 5-character placeholder per round until find reports none.
    for (size_t p; (p = m.find("{DIR}")) != std::string::npos;) m.replace(p, 5, dir.string());
    m = portable(m);
    // The search starts where the previous part ended, so the parts must appear in order and
    // without overlap. After a miss the position stays, and the remaining parts are still looked
    // for.
    size_t found = err.find(m, at);
    EXPECT_NE(found, std::string::npos) << "missing: " << m << "\nin: " << err;
    if (found != std::string::npos) at = found + m.size();
  }
  // When the output is the project folder it exists before the run, so its presence says nothing
  // about quillmark there.
  EXPECT_EQ(fs::exists(out), c.outputFolderCreated || c.outputIsProjectFolder);
  const auto after = snapshot(dir);
  // Only the inputs are compared, not the number of files, since pages may land in the same
  // folder.
  for (const auto& [name, bytes] : before) EXPECT_EQ(after.at(name), bytes) << name;
}

// A form with one procedure, shared by the cases that need a listed source which exists, so that
// the failure comes from the rest of the case.
const std::string kForm = "Attribute VB_Exposed = False\r\nPrivate Sub A()\r\nEnd Sub\r\n";

// The cases pin the exit codes: 2 when the run as a whole fails, 1 when a single source fails but
// the output folder is still made, 0 with a message when nothing is listed. In
// PageWouldReplaceAListedSource the form A.frm would get the page Asrc.html, which module M lists
// as its source, so the error is reported against A.frm and Asrc.html keeps its bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuillmarkFailure,
    testing::Values(
        FailureCase{"NotAVisualBasicProject", {{"P.dpr", "program P;\r\n"}}, "P.dpr", 2,
                    {"quillmark: only Visual Basic projects (.vbp) can be documented"}, false},
        FailureCase{"MissingProject", {}, "Missing.vbp", 2,
                    {"quillmark: File not found: {DIR}/Missing.vbp\n"}, false},
        FailureCase{"NameOfOneCharacter", {{"P.vbp", "Form=F.frm\r\nName=x\r\n"}, {"F.frm", kForm}}, "P.vbp", 2,
                    {"quillmark: Invalid procedure call or argument\n"}, false},
        FailureCase{"ListsNothing", {{"P.vbp", "Type=Exe\r\nClass=C; C.cls\r\n"}}, "P.vbp", 0,
                    {"lists no form, user control or module"}, false},
        FailureCase{"MissingSource",
                    {{"P.vbp", "Form=F.frm\r\nForm=Missing.frm\r\n"}, {"F.frm", kForm}}, "P.vbp", 1,
                    {"quillmark: error: {DIR}/Missing.frm: file not found\n"}, true},
        FailureCase{"PageWouldReplaceAListedSource",
                    {{"P.vbp", "Form=A.frm\r\nModule=M; Asrc.html\r\n"}, {"A.frm", kForm}, {"Asrc.html", "keep me\r\n"}},
                    "P.vbp", 1, {"quillmark: error: {DIR}/A.frm"}, true, true},
        FailureCase{"IndexWouldReplaceAListedSource",
                    {{"P.vbp", "Form=A.frm\r\nModule=M; index.html\r\n"}, {"A.frm", kForm}, {"index.html", "keep me\r\n"}},
                    "P.vbp", 2, {"index.html is an input of the project and is not written over"}, true, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(QuillmarkFailure, AnOutputFolderThatCannotBeMadeFailsCleanly) {
  TempDir tmp;
  fs::path vbp = copyDemo(tmp.file("project"));
  // A regular file stands where the output path needs a folder, so "file/out" cannot be created on
  // any system.
  tmp.write("file", "x");
  ProcessResult r = runQuillmark({vbp.string(), tmp.file("file/out").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(contains(portable(r.err),
                       portable("cannot create the output folder " + tmp.file("file/out").string())));
  EXPECT_EQ(readBytes(tmp.file("file")), "x");
}

TEST(QuillmarkUsage, HelpAndVersion) {
  ProcessResult help = runQuillmark({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(contains(portable(help.out), "Usage: quillmark [OPTIONS] PROJECT.vbp OUTDIR\n"))
      << help.out;
  EXPECT_TRUE(contains(help.out, "PROJECT.vbp TEXT REQUIRED")) << help.out;
  EXPECT_TRUE(contains(help.out, "OUTDIR TEXT REQUIRED")) << help.out;
  EXPECT_TRUE(contains(help.out, "--quiet"));
  ProcessResult version = runQuillmark({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(contains(version.out, "quillmark "));
}

// A command line that cannot run ends with exit code 2, one line that names the problem
// and the usage line, and writes nothing.
TEST(QuillmarkUsage, UsageErrorsNameTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  } cases[] = {
      {{}, "PROJECT.vbp and OUTDIR are required"},
      {{"only-one.vbp"}, "OUTDIR is required"},
      {{"--no-such-option"}, "The following argument was not expected: --no-such-option"},
      {{"a.vbp", "out", "third"}, "The following argument was not expected: third"},
      {{"--encoding", "cp932", "a.vbp", "out"}, "--encoding requires --site"},
      {{"--list", "a.vbp", "--quiet"}, "--quiet excludes --list"},
      {{"--list", "a.vbp", "b.vbp"}, "--list takes the project alone"},
      {{"--list"}, "--list: 1 required TEXT missing"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Joined only for the trace, which tells the failing command line apart from the others in the
    // loop.
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ProcessResult r = runQuillmark(c.args);
    EXPECT_EQ(r.exitCode, 2);
    // Compared whole, so any further line on standard error fails the case.
    EXPECT_EQ(portable(r.err),
              "quillmark: " + c.problem + "\nUsage: quillmark [OPTIONS] PROJECT.vbp OUTDIR\n");
    EXPECT_EQ(r.out, "");
  }
}

// OUTDIR as people type it: a trailing "/", doubled ones and detours name the same folder,
// and the summary names its index as the system writes paths.
TEST(QuillmarkUsage, OutdirIsNamedAsTheSystemWritesIt) {
  TempDir tmp;
  const fs::path vbp = copyDemo(tmp.file("project"));
  const std::string out = tmp.file("out").string();
  // preferred_separator is a wchar_t on Windows, hence the cast to char.
  const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
  // The test makes no folder "x", so the last spelling works only if "x/.." is taken out of the
  // path. The three runs write to the same folder, the later ones over the pages of the first.
  for (const std::string& given : {out + "/", out + "//", tmp.file("x").string() + "/../out"}) {
    SCOPED_TRACE(given);
    ProcessResult r = runQuillmark({vbp.string(), given});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(portable(r.out),
              portable("3 files documented, 0 files with errors: " + out + separator + "index.html\n"));
  }
}

// A path that begins with "/" is a path on Windows as well, not an option.
TEST(QuillmarkUsage, AnOutdirBeginningWithASlashIsAPath) {
  TempDir tmp;
  const fs::path vbp = copyDemo(tmp.file("project"));
  // Beside the tests' working folder, so that it is on the current drive on Windows.
  const fs::path out = fs::current_path() / ("quillmark-slash-" + tmp.path().filename().string());
  // On Linux the absolute path already begins with "/".
  std::string slashed = out.generic_string();
#ifdef _WIN32
  // relative_path() drops the drive and the root, so "C:\w\o" becomes "/w/o", which Windows looks
  // up on the current drive.
  slashed = "/" + out.relative_path().generic_string();
#endif
  ProcessResult r = runQuillmark({"--quiet", vbp.string(), slashed});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_regular_file(out / "index.html"));
  // This folder lies outside the temporary one and has to be removed by hand. The checks above are
  // EXPECTs so that a failure still gets here.
  fs::remove_all(out);
}

TEST(QuillmarkUsage, ListPrintsTheProject) {
  // Listing takes no OUTDIR, so the example project is used in place and not copied.
  ProcessResult r = runQuillmark({"--list", (examplesDir() / "Demo" / "Demo.vbp").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string folder = (examplesDir() / "Demo").string() + "/";
  EXPECT_EQ(portable(r.out), portable("Project: Demo\nVersion: 1.0\n" + folder + "Form1.frm\n" + folder +
                                      "Module1.bas\n" + folder + "Gauge.ctl\n"));
}

// Each row as the file stands on disk, whatever letter case or detour the project wrote;
// a row whose file is missing is marked so.
TEST(QuillmarkUsage, ListShowsTheFilesFoundAndMarksTheMissing) {
  TempDir tmp;
  tmp.write("project/Form1.frm", "Attribute VB_Exposed = False\r\n");
  tmp.write("common/Shared.bas", "Attribute VB_Name = \"Shared\"\r\n");
#ifdef _WIN32
  const std::string otherCase = "Form1.frm";  // Windows keeps the project's spelling
#else
  // On disk the file is Form1.frm; the listing has to show that spelling, not the project's
  // capitals.
  const std::string otherCase = "FORM1.FRM";
#endif
  // The second row goes through "..\common" and must come out as the plain path of
  // common/Shared.bas, with no ".." left in it.
  tmp.write("project/P.vbp", "Form=" + otherCase + "\r\nModule=Shared; ..\\common\\Shared.bas\r\n"
                             "Form=Missing.frm\r\nName=\"P\"\r\n");
  ProcessResult r = runQuillmark({"--list", tmp.file("project/P.vbp").string()});
  // A missing source is no failure when listing, unlike when pages are written, where it gives
  // exit code 1.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // This project sets no version numbers, which shows as ".0". The whole text is compared, so the
  // order of the rows counts too.
  EXPECT_EQ(portable(r.out), portable("Project: P\nVersion: .0\n" + tmp.file("project/Form1.frm").string() +
                                      "\n" + tmp.file("common/Shared.bas").string() + "\n" +
                                      tmp.file("project/Missing.frm").string() + "  (missing)\n"));
}

}  // namespace
}  // namespace qm::test
