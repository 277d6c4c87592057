// The run of a site: every member kind of a project, a member that is missing, a group
// with a missing project and two projects of one name, and what stops a run at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/page_text.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "site/site_run.h"
#include "support/link_check.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string designer(const char* type, const char* name, const char* controls = "") {
  return std::string("VERSION 5.00\r\nBegin ") + type + " " + name + " \r\n" + controls + "End\r\n" +
         "Attribute VB_Name = \"" + name + "\"\r\n";
}

// A project of every member kind, one in a folder, one outside the project's, one missing.
void writeProject(const TempDir& tmp) {
  tmp.write("p/P.vbp",
            joinLines({"Type=Exe", "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#stdole2.tlb#OLE Automation",
                       "Object={831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0; MSCOMCTL.OCX",
                       "Form=Forms\\Main.frm", "Module=Util; Util.bas", "Class=Account; Account.cls",
                       "UserControl=Gauge.ctl", "PropertyPage=GaugePage.pag", "Designer=Report.dsr",
                       "UserDocument=Doc.dob", "Form=Gone.frm", "Module=Shared; ..\\Shared\\Shared.bas",
                       "Startup=\"Main\"", "Name=\"P\"", "Description=\"A test project\""}));
  tmp.write("p/Forms/Main.frm",
            "VERSION 5.00\r\nObject = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"\r\n"
            "Begin VB.Form Main \r\n   Caption = \"Main\"\r\n   Begin MSComctlLib.ListView lvItems \r\n   End\r\n"
            "   Begin VB.Menu mnuFile \r\n      Caption = \"&File\"\r\n   End\r\nEnd\r\n"
            "Attribute VB_Name = \"Main\"\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n");
  tmp.write("p/Util.bas", "Attribute VB_Name = \"Util\"\r\n' Small helpers.\r\n\r\nPublic Function Twice(n As Long) As Long\r\n"
                          "End Function\r\nPublic Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
                          "Public Type Point\r\n    X As Long\r\nEnd Type\r\n");
  tmp.write("p/Account.cls",
            "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"Account\"\r\n"
            "Implements IAccount\r\nPublic Property Get Balance() As Long\r\nEnd Property\r\n"
            "Public Property Let Balance(v As Long)\r\nEnd Property\r\nPublic Event Changed()\r\n");
  tmp.write("p/Gauge.ctl", designer("VB.UserControl", "Gauge", "   Begin VB.Shape shpBar \r\n   End\r\n"));
  tmp.write("p/GaugePage.pag", designer("VB.PropertyPage", "GaugePage"));
  tmp.write("p/Report.dsr", designer("DataReportLib.DataReport", "Report"));
  tmp.write("p/Doc.dob", designer("VB.UserDocument", "Doc"));
  tmp.write("Shared/Shared.bas", "Attribute VB_Name = \"Shared\"\r\nPublic Const Answer = 42\r\n");
}

TEST(SiteRun, WritesEveryMemberKindAndShowsTheMissingOneWithoutALink) {
  TempDir tmp;
  writeProject(tmp);
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::SiteResult r = site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});

  EXPECT_EQ(r.members, 9);
  EXPECT_EQ(r.documented, 8);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(problemText(r.problems[0]), tmp.text("p") + fromUtf8(std::string(1, fs::path::preferred_separator)) +
                               u"Gone.frm: file not found");
  EXPECT_EQ(r.indexPath, pathText(out / "index.html"));
  ASSERT_EQ(view.fileCount(), 9);
  for (int row = 1; row <= 9; ++row)
    EXPECT_EQ(view.fileStatus(row), row == 8 ? FileStatus::Error : FileStatus::Ok) << row;
  EXPECT_EQ(view.statusText(), u"Done");
  EXPECT_GE(view.yieldCount(), 9);

  for (const char* page : {"files/Forms/Main.frm.html", "files/Util.bas.html", "files/Account.cls.html",
                           "files/Gauge.ctl.html", "files/GaugePage.pag.html", "files/Report.dsr.html",
                           "files/Doc.dob.html", "files/_outside/Shared/Shared.bas.html", "symbols.html",
                           "references.html", "assets/site.css", "assets/site.js", "assets/search-index.js"})
    EXPECT_TRUE(fs::is_regular_file(out / page)) << page;
  EXPECT_FALSE(fs::exists(out / "files/Gone.frm.html"));
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<li class=\"missing\"><span class=\"file\">Gone.frm</span> "
                              "<span class=\"problem\">missing: file not found</span></li>"))
      << index;
  EXPECT_FALSE(contains(index, "Gone.frm.html"));
  EXPECT_TRUE(contains(index, "<a href=\"files/Util.bas.html\">Util.bas</a> <span class=\"summary\">Small helpers.</span>"))
      << between(index, "kind-module", "</ul>");
  EXPECT_TRUE(contains(index, "A test project"));
  EXPECT_TRUE(contains(index, "href=\"symbols.html\""));

  const std::string symbols = readBytes(out / "symbols.html");
  EXPECT_LT(symbols.find(">Answer</a>"), symbols.find(">Balance</a>"));
  EXPECT_LT(symbols.find(">Balance</a>"), symbols.find(">GetTickCount</a>"));
  EXPECT_TRUE(contains(symbols, "<a href=\"files/Util.bas.html#L4\">Twice</a>"));

  const std::string refs = readBytes(out / "references.html");
  EXPECT_TRUE(contains(refs, "OLE Automation"));
  EXPECT_TRUE(contains(between(refs, "MSCOMCTL.OCX", "</tr>"), "lvItems</a>")) << refs;

  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(search.starts_with("window.QM_SEARCH=["));
  EXPECT_TRUE(contains(search, "[\"Twice\",\"Function\",\"Util\",\"files/Util.bas.html#L4\"]"));
  EXPECT_TRUE(contains(search, "[\"lvItems\",\"MSComctlLib.ListView\",\"Main\",\"files/Forms/Main.frm.html#L5\"]"));
  EXPECT_TRUE(contains(search, "[\"Main.frm\",\"File\",\"Main\",\"files/Forms/Main.frm.html\"]"));
}

// A member whose page cannot be written (a folder holds its name) is on no page as a link:
// not in its project's symbols, search or index, not in the pages of the project that
// references it, and not in the "Called from" lists of its callers; with one worker or
// several.
TEST(SiteRun, AMemberWhosePageCannotBeWrittenIsLinkedFromNowhere) {
  for (const int workers : {1, 4}) {
    TempDir tmp;
    tmp.write("g/All.vbg", joinLines({"VBGROUP 5.0", "Project=Kit\\Kit.vbp", "Project=App\\App.vbp"}));
    tmp.write("g/Kit/Kit.vbp", joinLines({"Type=OleDll", "Module=A; A.bas", "Module=Lost; Lost.bas",
                                          "Module=C; C.bas", "Name=\"Kit\""}));
    tmp.write("g/Kit/A.bas", joinLines({"Attribute VB_Name = \"A\"", "Public Sub InA()", "    Work: X = Limit",
                                        "End Sub"}));
    tmp.write("g/Kit/Lost.bas", joinLines({"Attribute VB_Name = \"Lost\"", "Public Sub Work()", "    InA: InC",
                                           "End Sub", "Public Function Twice() As Long", "End Function",
                                           "Public Const Limit = 3", "Public Counter As Long",
                                           "Public Type Pair", "    A As Long", "End Type"}));
    tmp.write("g/Kit/C.bas", joinLines({"Attribute VB_Name = \"C\"", "Public Sub InC()", "    Work: Twice",
                                        "End Sub"}));
    tmp.write("g/App/App.vbp", joinLines({"Type=Exe", "Module=M; M.bas", "Reference=*\\A..\\Kit\\Kit.vbp",
                                          "Name=\"App\""}));
    tmp.write("g/App/M.bas", joinLines({"Attribute VB_Name = \"M\"", "Sub Go()", "    Work: InA: Lost.Twice",
                                        "End Sub"}));
    const fs::path out = tmp.file("site");
    fs::create_directories(out / "Kit/files/Lost.bas.html");
    MemoryView view;
    site::SiteOptions options{tmp.text("g/All.vbg"), pathText(out)};
    options.workers = workers;
    const site::SiteResult r = site::writeSite(view, options);

    ASSERT_EQ(r.problems.size(), 1u) << workers;
    EXPECT_EQ(r.documented, 3) << workers;
    EXPECT_EQ(brokenLinksText(out), "") << workers;
    for (const auto& e : fs::recursive_directory_iterator(out)) {
      if (!e.is_regular_file()) continue;
      const std::string page = readBytes(e.path());
      // (the index says why it is missing, in words that name the page's path.)
      EXPECT_FALSE(contains(page, "Lost.bas.html\"") || contains(page, "Lost.bas.html#"))
          << workers << " " << e.path();
      // The callers' pages list no place in the lost member.
      EXPECT_FALSE(contains(page, "Lost › ")) << workers << " " << e.path();
    }
    // The lost member's five declarations keep their rows, without links, and are out of
    // the search.
    const std::string symbols = readBytes(out / "Kit/symbols.html");
    for (const char* row : {"<tr><td>Work<td>Sub", "<tr><td>Twice<td>Function", "<tr><td>Limit<td>Const",
                            "<tr><td>Counter<td>Variable", "<tr><td>Pair<td>Type"})
      EXPECT_TRUE(contains(symbols, row)) << workers << " " << row;
    const std::string search = readBytes(out / "Kit/assets/search-index.js");
    for (const char* name : {"\"Work\"", "\"Twice\"", "\"Limit\"", "\"Counter\"", "\"Pair\"", "\"Lost\""})
      EXPECT_FALSE(contains(search, name)) << workers << " " << name;
  }
}

// A member is shown by one name everywhere: its VB_Name, else its file's base name, on
// its page (heading and way back), the symbols page and in search; the index and the
// page's title name its file.
TEST(SiteRun, AMemberWithoutVbNameIsShownByItsFilesBaseNameEverywhere) {
  TempDir tmp;
  tmp.write("p/P.vbp", joinLines({"Module=Util; Tools\\Util.bas", "Name=\"P\""}));
  tmp.write("p/Tools/Util.bas", joinLines({"Public Sub Helper()", "End Sub"}));
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  ASSERT_TRUE(r.problems.empty());

  const std::string page = readBytes(out / "files/Tools/Util.bas.html");
  EXPECT_TRUE(contains(page, "<h1>Util</h1>")) << between(page, "<main", "</h1>");
  EXPECT_TRUE(contains(page, "<span aria-current=\"page\">Util</span></nav>")) << between(page, "<nav", "</nav>");
  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(contains(search, "[\"Helper\",\"Sub\",\"Util\",\"files/Tools/Util.bas.html#L1\"]")) << search;
  EXPECT_TRUE(contains(search, "[\"Util\",\"Module\",\"Util\",\"files/Tools/Util.bas.html\"]")) << search;
  EXPECT_TRUE(contains(readBytes(out / "symbols.html"), "<a href=\"files/Tools/Util.bas.html\">Util</a>"));
  EXPECT_TRUE(contains(readBytes(out / "index.html"), "<a href=\"files/Tools/Util.bas.html\">Util.bas</a>"));
}

// What the run reads past comes back as warnings, each with its file's path (a member's
// is its row's text) and, where the note is about a line, that line apart.
TEST(SiteRun, WarningsNameTheirFileAndLine) {
  TempDir tmp;
  tmp.write("p/P.vbp", "Name=\"P\"\r\nForm=Open.frm\r\nbogus\r\nForm=OPEN.FRM\r\n");
  tmp.write("p/Open.frm", "VERSION 5.00\r\nBegin VB.Form Open\r\n");
  MemoryView view;
  site::SiteResult r = site::writeSite(view, {tmp.text("p/P.vbp"), pathText(tmp.file("site"))});

  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(view.fileCount(), 1);
  const std::u16string project = tmp.text("p/P.vbp");
  const std::vector<Problem> expected = {
      {project, 3, Severity::Warning, u"not a setting"},
      {project, 0, Severity::Warning, u"OPEN.FRM is listed twice"},
      {view.fileText(1), 2, Severity::Warning, u"Begin without End"},
  };
  ASSERT_EQ(r.warnings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(r.warnings[i], expected[i]) << toUtf8(problemText(r.warnings[i]));
}

TEST(SiteRun, AGroupIsAnIndexOfItsProjectsEachASiteOfItsOwn) {
  TempDir tmp;
  tmp.write("g/G.vbg", "VBGROUP 5.0\r\nStartupProject=A\\P.vbp\r\nProject=A\\P.vbp\r\n"
                       "Project=Gone\\Gone.vbp\r\nProject=B\\P.vbp\r\n");
  tmp.write("g/A/P.vbp", "Name=\"P\"\r\nModule=M; M.bas\r\n");
  tmp.write("g/A/M.bas", "Attribute VB_Name = \"M\"\r\nSub A()\r\nEnd Sub\r\n");
  tmp.write("g/B/P.vbp", "Name=\"p\"\r\nClass=C; C.cls\r\n");
  tmp.write("g/B/C.cls", "Attribute VB_Name = \"C\"\r\n");
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::SiteResult r = site::writeSite(view, {tmp.text("g/G.vbg"), pathText(out)});

  // The missing project is a row of its own, in the group's order.
  EXPECT_EQ(r.members, 3);
  EXPECT_EQ(r.documented, 2);
  ASSERT_EQ(view.fileCount(), 3);
  EXPECT_EQ(view.fileStatus(2), FileStatus::Error);
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_TRUE(contains(toUtf8(problemText(r.warnings[0])), "Gone.vbp")) << toUtf8(problemText(r.warnings[0]));
  EXPECT_EQ(brokenLinksText(out), "");

  // Two projects of one name without regard to case get folders of their own.
  for (const char* page : {"P/index.html", "P/files/M.bas.html", "P/symbols.html", "P/assets/search-index.js",
                           "p-2/index.html", "p-2/files/C.cls.html", "assets/site.css", "assets/site.js",
                           "assets/manifest.txt"})
    EXPECT_TRUE(fs::is_regular_file(out / page)) << page;
  // The group's stylesheet and script serve every project's pages; each project keeps its
  // own search index.
  for (const char* copy : {"P/assets/site.css", "P/assets/site.js", "p-2/assets/site.js"})
    EXPECT_FALSE(fs::exists(out / copy)) << copy;
  const std::string member = readBytes(out / "P/files/M.bas.html");
  EXPECT_TRUE(contains(member, "href=\"../../assets/site.css\"")) << member.substr(0, 600);
  EXPECT_TRUE(contains(member, "src=\"../../assets/site.js\"")) << member.substr(0, 600);
  EXPECT_TRUE(contains(member, "src=\"../assets/search-index.js\""));
  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<a href=\"P/index.html\">P</a> <span class=\"startup\">(startup project)</span>"))
      << index;
  EXPECT_TRUE(contains(index, "<a href=\"p-2/index.html\">p</a></td>"));
  EXPECT_TRUE(contains(index, "Gone.vbp <span class=\"problem\">missing: file not found</span>"));
  EXPECT_TRUE(contains(readBytes(out / "P/files/M.bas.html"), "href=\"../../index.html\">Group</a>"));
}

TEST(SiteRun, StopsBeforeWritingWhenTheCodePageOrTheFolderIsRefused) {
  TempDir tmp;
  writeProject(tmp);
  MemoryView view;
  try {
    site::writeSite(view, {tmp.text("p/P.vbp"), tmp.text("site"), "no-such-page"});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(toUtf8(e.description()), "unknown code page: no-such-page");
  }
  EXPECT_FALSE(fs::exists(tmp.file("site")));

  tmp.write("mine/notes.txt", "mine");
  EXPECT_THROW(site::writeSite(view, {tmp.text("p/P.vbp"), tmp.text("mine")}), Error);
  EXPECT_FALSE(fs::exists(tmp.file("mine/index.html")));
  EXPECT_EQ(view.fileCount(), 0);
}

}  // namespace
}  // namespace qm::test
