/*
 * Runs the Document command on small projects written to a temporary folder and checks what it
 * leaves on disk and in the view. A test calls openProject, which fills proj/ and reads the
 * project file, then document, which answers the folder chooser with a given path and records how
 * it was asked. The results are read back through indexLines, outBytes and statuses. A page that
 * fails marks its own row and the run goes on, while a failure of the index ends the run with a
 * message. Tests with a table of cases call fresh() before each one, so that no names, rows or
 * files carry over.
 */
#include "docgen/documentation_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/paths.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "project/project_reader.h"
#include "project/project_state.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

namespace fs = std::filesystem;
using test::joinLines;
using test::readBytes;
using test::TempDir;

const char* const kIndexBody =
    "<BODY BGCOLOR=\"#FFFFFF\" Text=\"#000000\" LINK=\"#0000FF\" VLINK=\"#000099\" ALINK=\"#00FF00\">";
const char* const kIndexIntro =
    "<P>Source Code Procedures and Function Broken down to a Form and Module level.<BR><BR><HR><BR>";
const char* const kIndexEnd = "<BR></FONT></BODY></HTML>";

// The procedure lines stand after the VB_Exposed marker, so this text gives content to both the
// procedure page and the source page.
const char* const kForm = "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\n"
                          "Attribute VB_Name = \"Form1\"\r\nAttribute VB_Exposed = False\r\n"
                          "Private Sub Form_Load()\r\n' Shows the form.\r\nEnd Sub\r\n";
const char* const kModule = "Attribute VB_Name = \"Module1\"\r\n"
                            "Public Function Twice(x As Long) As Long\r\nTwice = 2 * x\r\nEnd Function\r\n";

// The index line of one row, with a link to the procedure page and one to the source page: target
// Form1 gives Form1.html and Form1src.html. Nothing is escaped here, so callers pass both
// arguments as they must stand in the HTML.
std::string indexLine(std::string_view target, std::string_view text) {
  return "<a href=\"" + std::string(target) + ".html\">" + std::string(text) +
         "</A><BR><a href=\"" + std::string(target) + "src.html\">Source</A><BR><BR>";
}

// Cuts at CR LF and drops the line ends. Empty lines in the middle are kept, but a final CR LF
// adds no empty last line: "a\r\n\r\nb\r\n" gives a, an empty line and b.
std::vector<std::string> splitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  // Keeps a last line that has no line end.
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

class DocumentationRunTest : public testing::Test {
 protected:
  void SetUp() override { fresh(); }

  // A new view and record, empty proj/ and out/ folders. The earlier ones are put aside
  // rather than removed, so that the new ones are other folders on disk.
  void fresh() {
    view = MemoryView();
    session = Session();
    chooserCalls.clear();
    // Runs after both objects are replaced, so that the reset applies to the new view and the new
    // project record.
    resetProject(view, session.project);
    for (const char* folder : {"proj", "out"}) {
      const fs::path path = dir.file(folder);
      // The counter goes up with each folder put aside and is not reset, so the names cannot
      // clash: the second call of fresh() makes proj-1 and out-2, the third proj-3 and out-4. On
      // the call from SetUp the folders do not exist yet and nothing is renamed.
      if (fs::exists(path)) fs::rename(path, path.string() + "-" + std::to_string(++earlier));
      fs::create_directories(dir.file(folder));
    }
  }

  // Writes the project file and the sources into proj/ and reads the project as the Open
  // command does.
  void openProject(const std::vector<std::string>& lines,
                   const std::vector<std::pair<std::string, std::string>>& sources,
                   const std::string& projectFile = "Demo.vbp") {
    std::string vbp = "Type=Exe\r\n";
    for (const auto& l : lines) vbp += l + "\r\n";
    for (const auto& [name, bytes] : sources) dir.write("proj/" + name, bytes);
    const std::u16string path = dir.write("proj/" + projectFile, vbp);
    // The command goes on only for a Visual Basic project, so the type has to be set before
    // document() is called.
    session.project.projectType = u".vbp";
    readProject(view, path, session.project);
    // ASSERT leaves only this helper; the test that called it goes on after the failure is
    // recorded.
    ASSERT_TRUE(view.messages().empty()) << toUtf8(view.messages().front());
  }

  // The Document command with a chooser that answers `answer`.
  bool document(const std::u16string& answer) {
    // An empty answer stands for a cancelled chooser. Inside the lambda, owner is the parameter
    // the command passed; the &owner after it is the fixture's member, and the first test checks
    // that the two are the same.
    return documentCommand(view, session, [&](WindowHandle owner, const std::u16string& title,
                                     const FolderLocation& initial, const FolderLocation& root) {
      chooserCalls.push_back({owner, title, initial, root});
      return answer;
    }, &owner);
  }

  std::u16string out() const { return dir.text("out"); }
  std::string outBytes(const std::string& name) const { return readBytes(dir.file("out/" + name)); }
  std::vector<std::string> indexLines() const { return splitLines(outBytes("index.html")); }
  // The statuses in row order, so that a test can compare the whole list at once.
  std::vector<FileStatus> statuses() const {
    std::vector<FileStatus> s;
    for (const auto& r : view.rows()) s.push_back(r.status);
    return s;
  }

  // The arguments of one chooser call, kept so that they can be checked after the command has
  // returned.
  struct ChooserCall {
    WindowHandle owner;
    std::u16string title;
    FolderLocation initial, root;
  };
  TempDir dir;
  MemoryView view;
  DialogOwner owner;  // the window the chooser is asked for
  Session session;
  std::vector<ChooserCall> chooserCalls;
  int earlier = 0;  // folders put aside by fresh()
};

TEST_F(DocumentationRunTest, WritesTheIndexAndBothPagesOfEveryRow) {
  // Gone.frm is listed in the project but gets no file, so row 3 is the one that fails.
  openProject({"Form=Form1.frm", "Module=Module1; Module1.bas", "Form=Gone.frm", "Name=\"Demo\"",
               "MajorVer=1", "MinorVer=0"},
              {{"Form1.frm", kForm}, {"Module1.bas", kModule}});
  // Switched on after the project is read, so that the histories hold only what the command itself
  // does.
  view.recordHistory(true);

  EXPECT_TRUE(document(out()));

  ASSERT_EQ(chooserCalls.size(), 1u);
  EXPECT_EQ(chooserCalls[0].owner, &owner);
  EXPECT_EQ(chooserCalls[0].title, u"Select a Folder to Write to");
  EXPECT_EQ(chooserCalls[0].initial.kind, FolderLocation::Kind::Path);
  EXPECT_EQ(chooserCalls[0].initial.path, u"c:\\");
  EXPECT_EQ(chooserCalls[0].root.kind, FolderLocation::Kind::Missing);
  // The command appends a backslash to the chosen folder, whatever separator the system uses.
  EXPECT_EQ(session.project.outputFolder, out() + u"\\");

  // Gone.frm keeps its index line although neither of its pages is written. The 1.0 in the heading
  // is MajorVer and MinorVer joined by a point.
  EXPECT_EQ(indexLines(), (std::vector<std::string>{
                              "<HTML><HEAD><TITLE>Demo</TITLE></HEAD>",
                              kIndexBody,
                              "</FONT><B><FONT SIZE=5 COLOR=\"#008080\"><P> Demo 1.0 Source Code "
                              "Documentation</P></B></FONT><FONT SIZE=2>",
                              kIndexIntro,
                              indexLine("Form1", "Form1.frm"),
                              indexLine("Module1", "Module1.bas"),
                              indexLine("Gone", "Gone.frm"),
                              kIndexEnd,
                          }));
  EXPECT_EQ(statuses(), (std::vector<FileStatus>{FileStatus::Ok, FileStatus::Ok, FileStatus::Error}));
  for (const char* page : {"Form1.html", "Form1src.html", "Module1.html", "Module1src.html"})
    EXPECT_TRUE(fs::is_regular_file(dir.file("out") / page)) << page;
  EXPECT_NE(outBytes("Module1.html").find("Public Function Twice(x As Long) As Long"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("out/Gone.html")));
  EXPECT_FALSE(fs::exists(dir.file("out/Gonesrc.html")));

  std::vector<std::u16string> expectedStatus;
  // Each row goes through the same four texts, the failing third row too: 3 x 4 steps and the
  // closing Done make 13 entries.
  for (int i = 1; i <= 3; ++i)
    for (std::u16string step : {u"Writing File ", u"Coloring File ", u"Documenting File ",
                                u"Finishing File "})
      expectedStatus.push_back(step + decimal(i) + u" of 3");
  expectedStatus.push_back(u"Done");
  EXPECT_EQ(view.statusHistory(), expectedStatus);
  // Five values for three rows: the rows' 1, 2 and 3 stand between a 1 at the start and the return
  // to the minimum at the end.
  EXPECT_EQ(view.progressHistory(), (std::vector<double>{1, 1, 2, 3, 1}));
  EXPECT_EQ(view.progressMin(), 1);
  EXPECT_EQ(view.progressMax(), 3);
  EXPECT_EQ(view.yieldCount(), 3);
  EXPECT_TRUE(view.messages().empty());
}

// The cases show the order of the checks. Without rows the chooser is not even opened. A cancelled
// chooser leaves the earlier folder in place. The project type is looked at only after the answer
// is stored, so the .dpr case changes outputFolder and still writes nothing.
TEST_F(DocumentationRunTest, TheCommandRunsOnlyWithRowsAFolderAndAVisualBasicProject) {
  struct Case {
    const char* what;
    bool rows;
    std::u16string answer;  // "out" stands for the output folder
    std::u16string projectType;
    size_t chooserCalls;
    bool setsFolder;
  } cases[] = {
      {"no rows", false, u"out", u".vbp", 0, false},
      {"chooser cancelled", true, u"", u".vbp", 1, false},
      {"another kind of project", true, u"out", u".dpr", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    // The row is added straight to the view, without openProject, which would set the project type
    // to .vbp.
    if (c.rows) view.addFile(dir.write("proj/Form1.frm", kForm));
    session.project.projectType = c.projectType;
    session.project.outputFolder = u"earlier\\";
    view.recordHistory(true);

    EXPECT_FALSE(document(c.answer == u"out" ? out() : c.answer));

    EXPECT_EQ(chooserCalls.size(), c.chooserCalls);
    EXPECT_EQ(session.project.outputFolder, c.setsFolder ? out() + u"\\" : u"earlier\\");
    EXPECT_TRUE(fs::is_empty(dir.file("out")));
    EXPECT_TRUE(view.statusHistory().empty());
    EXPECT_TRUE(view.messages().empty());
    for (const auto& r : view.rows()) EXPECT_EQ(r.status, FileStatus::Listed);
  }
}

// A row needs two free names, base.html and basesrc.html, compared without regard to letter case;
// index.html is taken from the start. If either is in use, _2, _3 and so on are tried until both
// are free. After A.frm and A_2.frm, A.bas finds A and A_2 taken and becomes A_3. Asrc.frm listed
// first takes Asrc.html, which A.frm would need for its source page, so A.frm becomes A_2.
TEST_F(DocumentationRunTest, PageNamesAreUniqueWithinARun) {
  // target is the name expected for the row's pages, without src and .html. With exists false the
  // row is listed but its source is not written.
  struct Row {
    std::string vbpLine;
    std::string file;  // in proj/
    std::string target;
    bool exists = true;
  };
  struct Case {
    const char* what;
    std::vector<Row> rows;
  } cases[] = {
      {"same base name, other extension",
       {{"Form=Form1.frm", "Form1.frm", "Form1"}, {"Module=M; Form1.bas", "Form1.bas", "Form1_2"}}},
      {"same name in two folders",
       {{"Form=one\\Form1.frm", "one/Form1.frm", "Form1"}, {"Form=two\\Form1.frm", "two/Form1.frm", "Form1_2"}}},
      {"the index page's name", {{"Module=M; index.bas", "index.bas", "index_2"}}},
      {"a source page's name", {{"Form=A.frm", "A.frm", "A"}, {"Form=Asrc.frm", "Asrc.frm", "Asrc_2"}}},
      {"a procedure page's name", {{"Form=Asrc.frm", "Asrc.frm", "Asrc"}, {"Form=A.frm", "A.frm", "A_2"}}},
      {"letter case does not matter",
       {{"Form=form1.frm", "form1.frm", "form1"}, {"Module=M; FORM1.bas", "FORM1.bas", "FORM1_2"}}},
      {"the first number with both names free",
       {{"Form=A.frm", "A.frm", "A"}, {"Form=A_2.frm", "A_2.frm", "A_2"}, {"Module=M; A.bas", "A.bas", "A_3"}}},
      {"a numbered name that another file took is passed over",
       {{"Form=A.frm", "A.frm", "A"},
        {"Module=M; A.bas", "A.bas", "A_2"},
        {"UserControl=A_3.ctl", "A_3.ctl", "A_3"},
        {"Form=two\\a.frm", "two/a.frm", "a_4"},
        {"Module=N; two\\A.bas", "two/A.bas", "A_5"}}},
      {"a missing source takes its names all the same",
       {{"Form=Gone.frm", "Gone.frm", "Gone", false}, {"UserControl=Gone.ctl", "Gone.ctl", "Gone_2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    std::vector<std::string> lines = {"Name=\"Demo\""};
    std::vector<std::pair<std::string, std::string>> sources;
    for (const auto& r : c.rows) {
      lines.push_back(r.vbpLine);
      // The sources all have the same content, so a page can be told from another only by the file
      // name in its heading.
      if (r.exists) sources.push_back({r.file, "Attribute VB_Name = \"X\"\r\nPublic Sub Go()\r\n"});
    }
    openProject(lines, sources);

    EXPECT_TRUE(document(out()));

    const std::vector<std::string> index = indexLines();
    // The loop below indexes up to 4 + the last row, so a shorter index has to end the test here.
    ASSERT_EQ(index.size(), 5 + c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const Row& r = c.rows[i];
      // The index shows the bare file name: one/Form1.frm and two/Form1.frm both appear as
      // Form1.frm and differ only in their link targets.
      const std::string text = fs::path(r.file).filename().string();
      SCOPED_TRACE(text);
      EXPECT_EQ(index[4 + i], indexLine(r.target, text));
      EXPECT_EQ(view.rows()[i].status, r.exists ? FileStatus::Ok : FileStatus::Error);
      // A row without a source has no pages to look at, but its names stay taken: Gone.ctl after
      // the missing Gone.frm is written as Gone_2.
      if (!r.exists) continue;
      // The page under the name used is this row's own page.
      EXPECT_NE(outBytes(r.target + ".html").find("\"#008080\">" + text + "</B>"), std::string::npos);
      EXPECT_TRUE(fs::is_regular_file(dir.file("out/" + r.target + "src.html")));
    }
  }
}

// Undoes the escaping of a link target: the name of the file the browser will open.
std::string fileNameOfLink(std::string target) {
  // &amp; comes last. Undone first, it would turn &amp;lt; into &lt;, and the next step would
  // wrongly make that a <.
  for (auto [entity, ch] : {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
    for (size_t p; (p = target.find(entity)) != std::string::npos;)
      target.replace(p, std::string_view(entity).size(), ch);
  std::string name;
  for (size_t i = 0; i < target.size(); ++i) {
    // A percent sign counts as an escape only when two characters follow it. The decoded byte goes
    // to name and is not looked at again, so %25 gives a plain percent sign even when digits come
    // after it.
    if (target[i] == '%' && i + 2 < target.size()) {
      name += static_cast<char>(std::stoi(target.substr(i + 1, 2), nullptr, 16));
      // Skips the two digits; the loop's own step then passes the last of the three characters.
      i += 2;
    } else {
      name += target[i];
    }
  }
  return name;
}

TEST_F(DocumentationRunTest, NamesAndLinksAreEscaped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not allow < > \" ? in file names";
#endif
  // The names hold characters that matter to HTML (&, <, >, the quote) and ones that matter to a
  // link (#, % and ?). The version numbers carry markup characters too, since they are also
  // written into the heading.
  openProject({"Name=\"R&D <Tools>\"", "MajorVer=1>", "MinorVer=0&1", "Module=M; Q&A #1%?.bas",
               "Form=Say \"hi\".frm", "Form=<b>.frm"},
              {{"Q&A #1%?.bas", kModule}, {"Say \"hi\".frm", kForm}, {"<b>.frm", kForm}});

  EXPECT_TRUE(document(out()));

  const std::vector<std::string> index = indexLines();
  ASSERT_EQ(index.size(), 8u);
  EXPECT_EQ(index[0], "<HTML><HEAD><TITLE>R&amp;D &lt;Tools&gt;</TITLE></HEAD>");
  EXPECT_EQ(index[2], "</FONT><B><FONT SIZE=5 COLOR=\"#008080\"><P> R&amp;D &lt;Tools&gt; 1&gt;.0&amp;1 "
                      "Source Code Documentation</P></B></FONT><FONT SIZE=2>");
  // The target and the visible text are escaped differently. In the target, # % ? become %23 %25
  // %3F and & becomes &amp;; in the text only the markup character changes.
  EXPECT_EQ(index[4], indexLine("Q&amp;A %231%25%3F", "Q&amp;A #1%?.bas"));
  // The quote must be escaped in the target, where it would end the href attribute, but may stand
  // as it is in the visible text.
  EXPECT_EQ(index[5], indexLine("Say &quot;hi&quot;", "Say \"hi\".frm"));
  EXPECT_EQ(index[6], indexLine("&lt;b&gt;", "&lt;b&gt;.frm"));
  EXPECT_EQ(statuses(), (std::vector<FileStatus>(3, FileStatus::Ok)));

  // Every link reaches the page written.
  for (size_t i = 4; i < 7; ++i) {
    // Finds both links of the line. Each search goes on from behind the six characters of href=",
    // and the target runs up to the next quote.
    for (size_t at = 0; (at = index[i].find("href=\"", at)) != std::string::npos;) {
      at += 6;
      const std::string target = index[i].substr(at, index[i].find('"', at) - at);
      EXPECT_TRUE(fs::is_regular_file(dir.file("out") / fileNameOfLink(target))) << target;
    }
  }
}

// The chosen output folder is the project folder itself, and the project file is named Form1.html,
// so the names of row 1's pages belong to inputs.
TEST_F(DocumentationRunTest, NoPageIsWrittenOverAnInput) {
  // Output into the project folder. Row 1's procedure page would be the project file and
  // its source page the source of row 2.
  openProject({"Form=Form1.frm", "Module=M; Form1src.html"},
              {{"Form1.frm", kForm}, {"Form1src.html", kModule}}, "Form1.html");
  const std::string projectBytes = readBytes(dir.file("proj/Form1.html"));

  EXPECT_TRUE(document(dir.text("proj")));

  // Row 1 fails because its pages would replace inputs. Row 2 succeeds: Form1src.html is already
  // taken as a name by row 1's source page, so row 2 moves to Form1src_2 and stays clear of its
  // own source.
  EXPECT_EQ(statuses(), (std::vector<FileStatus>{FileStatus::Error, FileStatus::Ok}));
  EXPECT_EQ(readBytes(dir.file("proj/Form1.html")), projectBytes);
  EXPECT_EQ(readBytes(dir.file("proj/Form1src.html")), kModule);
  // The index is in proj/ this time, so indexLines(), which reads out/, cannot be used.
  const std::vector<std::string> index = splitLines(readBytes(dir.file("proj/index.html")));
  ASSERT_EQ(index.size(), 7u);
  EXPECT_EQ(index[5], indexLine("Form1src_2", "Form1src.html"));
  EXPECT_TRUE(fs::is_regular_file(dir.file("proj/Form1src_2.html")));
  // A refused page shows only in the status of its row; no message is raised for it.
  EXPECT_TRUE(view.messages().empty());
}

TEST_F(DocumentationRunTest, AnErrorOutsideThePageWritersEndsTheRunWithAMessage) {
  // Messages name the index as the system writes paths.
#ifdef _WIN32
  static const std::u16string sep = u"\\";
#else
  // Static, so that the lambdas in the table can use it without capturing it.
  static const std::u16string sep = u"/";
#endif
  struct Case {
    const char* what;
    std::string projectFolderFile;  // a listed source, or empty
    // Functions rather than texts, since the paths depend on the temporary folder. The first one
    // also writes plain.txt: a regular file in the middle of the path makes it impossible to
    // create the out folder beneath it.
    std::function<std::u16string(const TempDir&)> answer;
    std::function<std::u16string(const TempDir&)> message;
  } cases[] = {
      {"the output folder cannot be created in", "",
       [](const TempDir& d) { return d.write("plain.txt", "") + u"/out"; },
       [](const TempDir& d) {
         return u"Path not found: " + d.text("plain.txt") + u"/out" + sep + u"index.html";
       }},
      {"the index would replace a listed source", "index.html",
       [](const TempDir& d) { return d.text("proj"); },
       [](const TempDir& d) {
         return u"Permission denied: " + d.text("proj") + sep +
                u"index.html is an input of the project and is not written over";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    std::vector<std::string> lines = {"Form=Form1.frm"};
    std::vector<std::pair<std::string, std::string>> sources = {{"Form1.frm", kForm}};
    if (!c.projectFolderFile.empty()) {
      lines.push_back("Module=M; " + c.projectFolderFile);
      sources.push_back({c.projectFolderFile, kModule});
    }
    openProject(lines, sources);
    view.recordHistory(true);

    // Evaluating the answer creates plain.txt in the first case, so it has to happen after fresh()
    // and before the command runs.
    EXPECT_FALSE(document(c.answer(dir)));

    EXPECT_EQ(view.messages(), std::vector<std::u16string>{c.message(dir)});
    EXPECT_EQ(view.progressValue(), view.progressMin());
    // The index fails before the first row is started: there is no status text, the progress is at
    // its minimum and the rows are still Listed.
    EXPECT_TRUE(view.statusHistory().empty());
    for (const auto& r : view.rows()) EXPECT_EQ(r.status, FileStatus::Listed);
    if (!c.projectFolderFile.empty()) {
      EXPECT_EQ(readBytes(dir.file("proj/" + c.projectFolderFile)), kModule);
    }
  }
}

TEST_F(DocumentationRunTest, RunningAgainReplacesThePages) {
  // Form1.frm is listed but not written yet, so the first run marks its row as Error.
  openProject({"Form=Form1.frm", "Module=M; Module1.bas"}, {{"Module1.bas", kModule}});
  dir.write("out/Module1.html", "stale");

  EXPECT_TRUE(document(out()));
  EXPECT_EQ(statuses(), (std::vector<FileStatus>{FileStatus::Error, FileStatus::Ok}));
  const std::string firstIndex = outBytes("index.html");
  const std::string firstPage = outBytes("Module1.html");
  EXPECT_NE(firstPage, "stale");

  // The source appears between the runs and the project is not read again; the second run must
  // look at the disk afresh and replace the old Error.
  dir.write("proj/Form1.frm", kForm);
  EXPECT_TRUE(document(out()));
  EXPECT_EQ(statuses(), (std::vector<FileStatus>{FileStatus::Ok, FileStatus::Ok}));
  // The index is the same byte for byte, because a missing source gets its line and names as well.
  // It also shows that each run starts with no names taken but its own; otherwise Module1 would
  // come back as Module1_2.
  EXPECT_EQ(outBytes("index.html"), firstIndex);
  EXPECT_EQ(outBytes("Module1.html"), firstPage);
  EXPECT_TRUE(fs::is_regular_file(dir.file("out/Form1.html")));
}

}  // namespace
}  // namespace qm
