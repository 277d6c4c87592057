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

// Builds the smallest designer file the tests need: a VERSION line, one Begin/End block for the
// designer itself and the VB_Name attribute after it. The controls text is pasted inside the block
// unchanged, so it must bring its own indentation and end with a CRLF; left empty, the block has
// no children.
std::string designer(const char* type, const char* name, const char* controls = "") {
  return std::string("VERSION 5.00\r\nBegin ") + type + " " + name + " \r\n" + controls + "End\r\n" +
         "Attribute VB_Name = \"" + name + "\"\r\n";
}

// A project of every member kind, one in a folder, one outside the project's, one missing.
void writeProject(const TempDir& tmp) {
  // The order of the member lines sets the row numbers tested later: Main is 1, Util 2, Account 3,
  // and so on to Gone.frm at 8 and Shared at 9. Gone.frm is listed here but never written, which
  // makes it the missing member.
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
  // Written beside the folder p, not in it, so the project reaches it through "..". Its page
  // therefore cannot mirror the relative path and is expected under files/_outside/.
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

  const std::string symbols = readSymbolsPages(out);
  EXPECT_LT(symbols.find(">Answer</a>"), symbols.find(">Balance</a>"));
  EXPECT_LT(symbols.find(">Balance</a>"), symbols.find(">GetTickCount</a>"));
  EXPECT_TRUE(contains(symbols, "<a href=\"files/Util.bas.html#L4\">Twice</a>"));

  const std::string refs = readBytes(out / "references.html");
  EXPECT_TRUE(contains(refs, "OLE Automation"));
  EXPECT_TRUE(contains(between(refs, "MSCOMCTL.OCX", "</tr>"), "lvItems</a>")) << refs;

  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(search.starts_with("window.QM_SEARCH=["));
  EXPECT_TRUE(contains(search, "[\"Twice\",\"Function\",\"Util\",\"files/Util.bas.html#L4\",\"\","));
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
    const std::string symbols = readSymbolsPages(out / "Kit");
    for (const char* row : {"<tr><td>Work<td>Sub", "<tr><td>Twice<td>Function", "<tr><td>Limit<td>Const",
                            "<tr><td>Counter<td>Variable", "<tr><td>Pair<td>Type"})
      EXPECT_TRUE(contains(symbols, row)) << workers << " " << row;
    // InA counts the places its "Called from" lists: App's, not the lost member's.
    EXPECT_TRUE(contains(symbols, ">InA</a><td>Sub<td>Public<td><a href=\"files/A.bas.html\">A</a><td>1\n"))
        << workers;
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
  EXPECT_TRUE(contains(search, "[\"Helper\",\"Sub\",\"Util\",\"files/Tools/Util.bas.html#L1\",")) << search;
  EXPECT_TRUE(contains(search, "[\"Util\",\"Module\",\"Util\",\"files/Tools/Util.bas.html\"]")) << search;
  EXPECT_TRUE(contains(readSymbolsPages(out), "<a href=\"files/Tools/Util.bas.html\">Util</a>"));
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
  for (const char* page : {"P/index.html", "P/files/M.bas.html", "P/symbols.html", "p-2/index.html",
                           "p-2/files/C.cls.html", "assets/site.css", "assets/site.js",
                           "assets/search-index.js", "assets/manifest.txt"})
    EXPECT_TRUE(fs::is_regular_file(out / page)) << page;
  // The group's stylesheet, script and search serve every project's pages: the search
  // finds what the whole group declares, each result naming its project.
  for (const char* copy : {"P/assets/site.css", "P/assets/site.js", "P/assets/search-index.js", "p-2/assets"})
    EXPECT_FALSE(fs::exists(out / copy)) << copy;
  const std::string member = readBytes(out / "P/files/M.bas.html");
  EXPECT_TRUE(contains(member, "href=\"../../assets/site.css\"")) << member.substr(0, 600);
  EXPECT_TRUE(contains(member, "src=\"../../assets/site.js\"")) << member.substr(0, 600);
  EXPECT_FALSE(contains(member, "search-index.js"));  // loaded by the script when it is needed
  EXPECT_TRUE(contains(member, "<body data-root=\"../\" data-search-root=\"../../\">"));
  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(contains(search, "[\"A\",\"Sub\",\"M\",\"P/files/M.bas.html#L2\",\"P\",")) << search;
  EXPECT_TRUE(contains(search, "[\"C\",\"Class\",\"C\",\"p-2/files/C.cls.html\",\"p\"]")) << search;
  EXPECT_TRUE(contains(search, "[\"p\",\"Project\",\"\",\"p-2/index.html\"]")) << search;
  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<a href=\"P/index.html\">P</a> <span class=\"startup\">(startup project)</span>"))
      << index;
  EXPECT_TRUE(contains(index, "<a href=\"p-2/index.html\">p</a></td>"));
  EXPECT_TRUE(contains(index, "Gone.vbp <span class=\"problem\">missing: file not found</span>"));
  EXPECT_TRUE(contains(readBytes(out / "P/files/M.bas.html"), "href=\"../../index.html\">Group</a>"));
}

// A repository of three projects in folders of their own and a group of two of them (and
// of one that is missing); Shop references Util by its path and Stock by the file it
// makes. A project in a hidden folder is no part of it.
void writeRepository(const TempDir& tmp) {
  tmp.write("repo/All.vbg", joinLines({"VBGROUP 5.0", "StartupProject=Apps\\Shop\\Shop.vbp",
                                       "Project=Apps\\Shop\\Shop.vbp", "Project=Libs\\Stock\\Stock.vbp",
                                       "Project=Libs\\Gone\\Gone.vbp"}));
  tmp.write("repo/Apps/Shop/Shop.vbp",
            joinLines({"Type=Exe", "Module=Main; Main.bas", "Reference=*\\A..\\..\\Libs\\Util\\Util.vbp",
                       "Reference=*\\G{11111111-2222-3333-4444-555555555555}#1.0#0#..\\..\\bin\\STOCK.DLL#Stock",
                       "Name=\"Shop\""}));
  tmp.write("repo/Apps/Shop/Main.bas", joinLines({"Attribute VB_Name = \"Main\"",  // 1
                                                  "Sub Go()",                     // 2
                                                  "    Dim i As New Item",        // 3
                                                  "    i.Count: Tidy",            // 4
                                                  "End Sub"}));
  tmp.write("repo/Libs/Stock/Stock.vbp",
            joinLines({"Type=OleDll", "Class=Item; Item.cls", "Name=\"Stock\"", "ExeName32=\"Stock.dll\""}));
  tmp.write("repo/Libs/Stock/Item.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                                   "Attribute VB_Name = \"Item\"",  // 5
                                                   "Attribute VB_Exposed = True",   // 6
                                                   "Public Sub Count()",            // 7
                                                   "End Sub"}));
  // Extensions in any case are projects; the reference above finds it in another.
  tmp.write("repo/Libs/Util/UTIL.VBP", joinLines({"Type=Exe", "Module=Text; Text.bas", "Name=\"Util\""}));
  tmp.write("repo/Libs/Util/Text.bas",
            joinLines({"Attribute VB_Name = \"Text\"", "Public Sub Tidy()", "End Sub"}));
  tmp.write("repo/.git/Hidden/Hidden.vbp", joinLines({"Module=H; H.bas", "Name=\"Hidden\""}));
  tmp.write("repo/.git/Hidden/H.bas", "Attribute VB_Name = \"H\"\r\n");
}

TEST(SiteRun, AFolderIsOneSiteOfEveryProjectAndGroupUnderIt) {
  TempDir tmp;
  writeRepository(tmp);
  MemoryView view;
  // The site is written inside the folder it documents, and twice, as a repository's is.
  const fs::path out = tmp.file("repo/site");
  site::writeSite(view, {tmp.text("repo"), pathText(out)});
  const site::SiteResult r = site::writeSite(view, {tmp.text("repo"), pathText(out)});

  // The missing project of the group is a row and an error; every other member a page.
  EXPECT_EQ(r.members, 4);
  EXPECT_EQ(r.documented, 3);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_TRUE(contains(toUtf8(r.problems[0].path), "Gone.vbp"));
  EXPECT_EQ(brokenLinksText(out), "");
  EXPECT_FALSE(fs::exists(out / "Hidden"));

  // The top index: the projects by folder, then the groups.
  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<title>Projects – repo</title>")) << index;
  for (const char* part : {"<h3 id=\"folder-Apps/Shop\">Apps/Shop</h3>", "<a href=\"Shop/index.html\">Shop</a>",
                           "<h3 id=\"folder-Libs/Stock\">Libs/Stock</h3>", "<a href=\"Stock/index.html\">Stock</a>",
                           "<h3 id=\"folder-Libs/Util\">Libs/Util</h3>",
                           "<a href=\"Util/index.html\">Util</a>, <a href=\"Stock/index.html\">Stock</a>",
                           "<a href=\"groups/All.html\">All</a></td><td>3</td><td><code>All.vbg</code>"})
    EXPECT_TRUE(contains(index, part)) << part << "\n" << index;
  EXPECT_LT(index.find("Apps/Shop"), index.find("Libs/Stock"));
  // The group's page lists its projects, the missing one as missing.
  const std::string group = readBytes(out / "groups/All.html");
  for (const char* part : {"<a class=\"home\" href=\"../index.html\">repo</a>",
                           "<a href=\"../Shop/index.html\">Shop</a> <span class=\"startup\">(startup project)</span>",
                           "<a href=\"../Stock/index.html\">Stock</a>", "<code>Libs/Stock/Stock.vbp</code>",
                           "Gone.vbp <span class=\"problem\">missing: file not found</span>"})
    EXPECT_TRUE(contains(group, part)) << part << "\n" << group;

  // Links across the projects by path and by compiled file.
  const std::string main = readBytes(out / "Shop/files/Main.bas.html");
  EXPECT_EQ(between(main, "<span id=\"L4\">", "\n"),
            "<span id=\"L4\">    <a href=\"#L3\">i</a>.<a href=\"../../Stock/files/Item.cls.html#L7\">Count</a>: "
            "<a href=\"../../Util/files/Text.bas.html#L2\">Tidy</a></span>");
  // One search over everything: projects, groups and every project's declarations.
  const std::string search = readBytes(out / "assets/search-index.js");
  for (const char* entry : {"[\"All\",\"Group\",\"\",\"groups/All.html\"]", "[\"Util\",\"Project\",\"\",\"Util/index.html\"]",
                            "[\"Tidy\",\"Sub\",\"Text\",\"Util/files/Text.bas.html#L2\",\"Util\",",
                            "[\"Count\",\"Sub\",\"Item\",\"Stock/files/Item.cls.html#L7\",\"Stock\","})
    EXPECT_TRUE(contains(search, entry)) << entry;
  EXPECT_FALSE(fs::exists(out / "Util/assets"));
}

TEST(SiteRun, AFolderWithoutAProjectStopsBeforeWritingAnything) {
  TempDir tmp;
  tmp.write("empty/readme.txt", "no project here\r\n");
  tmp.write("empty/.git/P.vbp", "Module=M; M.bas\r\n");
  MemoryView view;
  try {
    site::writeSite(view, {tmp.text("empty"), tmp.text("site")});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(toUtf8(e.description()),
              toUtf8(tmp.text("empty")) + ": no project (.vbp) or group (.vbg) in the folder or below it");
  }
  EXPECT_FALSE(fs::exists(tmp.file("site")));
}

TEST(SiteRun, StopsBeforeWritingWhenTheCodePageOrTheFolderIsRefused) {
  TempDir tmp;
  writeProject(tmp);
  MemoryView view;
  try {
    // The third value is the code page. FAIL returns from the test, so the checks further down run
    // only after the expected error was caught.
    site::writeSite(view, {tmp.text("p/P.vbp"), tmp.text("site"), "no-such-page"});
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(toUtf8(e.description()), "unknown code page: no-such-page");
  }
  // The code page must be refused before the output folder is created, not just before pages are
  // written.
  EXPECT_FALSE(fs::exists(tmp.file("site")));

  // A folder that already holds a file the run did not put there. The run must throw and leave no
  // index beside it.
  tmp.write("mine/notes.txt", "mine");
  EXPECT_THROW(site::writeSite(view, {tmp.text("p/P.vbp"), tmp.text("mine")}), Error);
  EXPECT_FALSE(fs::exists(tmp.file("mine/index.html")));
  // Both refused runs used this one view, so zero rows shows that neither got as far as listing
  // members.
  EXPECT_EQ(view.fileCount(), 0);
}

}  // namespace
}  // namespace qm::test
