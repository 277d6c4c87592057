// Names linked to their definitions across a whole site: the uses each declaration lists,
// their count on the symbols page, links from one project of a group into another, and
// every link of a larger generated project resolving.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/paths.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "site/site_run.h"
#include "support/link_check.h"
#include "support/page_text.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The "called from" list of the declaration whose name links to `line` of its page.
std::string usesOf(const std::string& page, int line) {
  // between gives the text from its start mark up to, but without, its end mark. The search is
  // first narrowed to the declaration's table row, so that a list from a later row is not taken
  // for this one; the opening tag is then cut off. A declaration without a list gives an empty
  // text.
  const std::string row = between(page, "<a class=\"line-link\" href=\"#L" + std::to_string(line) + "\">", "</tr>");
  const std::string uses = between(row, "<details class=\"uses\">", "</details>");
  return uses.empty() ? uses : uses.substr(std::string_view("<details class=\"uses\">").size());
}

// A module, a form that calls it (the uses are listed in the project's order of members), a class that uses its constant, in a folder of their own.
void writeProject(const TempDir& tmp) {
  // The backslash in the form's path is a folder separator: its page ends up at
  // files/Forms/Main.frm.html, one folder deeper than the other two, which makes the links between
  // the pages differ in their "../" part.
  tmp.write("p/P.vbp", joinLines({"Type=Exe", "Module=Util; Util.bas", "Form=Forms\\Main.frm",
                                  "Class=Counter; Counter.cls", "Name=\"P\""}));
  tmp.write("p/Util.bas", joinLines({"Attribute VB_Name = \"Util\"",     // 1
                                     "Public Const Limit As Long = 10",  // 2
                                     "Public Sub Beep(ByVal n As Long)",  // 3
                                     "End Sub",                          // 4
                                     "Private Sub Quiet()",              // 5
                                     "End Sub"}));                       // 6
  tmp.write("p/Forms/Main.frm", joinLines({"VERSION 5.00",                         // 1
                                           "Begin VB.Form Main",                   // 2
                                           "   Begin VB.CommandButton cmdGo",      // 3
                                           "   End",                               // 4
                                           "End",                                  // 5
                                           "Attribute VB_Name = \"Main\"",         // 6
                                           "Private mCount As New Counter",        // 7
                                           "Private Sub cmdGo_Click()",            // 8
                                           "    Beep 1: Beep 2",                   // 9
                                           "    Util.Beep mCount.Add(Limit)",      // 10
                                           "    cmdGo.Caption = \"Beep\" ' Beep",  // 11
                                           "End Sub"}));                           // 12
  tmp.write("p/Counter.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                        "Attribute VB_Name = \"Counter\"",              // 5
                                        "Public Function Add(ByVal n As Long) As Long",  // 6
                                        "    If n > Limit Then Beep n",                  // 7
                                        "End Function"}));                               // 8
}

// The line numbers in the expected links are those noted beside the sources in writeProject; a
// line added there shifts the numbers here.
TEST(SiteLinks, EachDeclarationListsTheLinesThatUseItAndTheSymbolsPageCountsThem) {
  TempDir tmp;
  writeProject(tmp);
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string util = readBytes(out / "files/Util.bas.html");
  // Two calls on one line are one place; the line's procedure is named, the place linked.
  EXPECT_EQ(usesOf(util, 3),
            "<summary>Called from 3 places</summary><ul>"
            "<li><a href=\"../files/Forms/Main.frm.html#L9\">Main › cmdGo_Click, line 9</a></li>"
            "<li><a href=\"../files/Forms/Main.frm.html#L10\">Main › cmdGo_Click, line 10</a></li>"
            "<li><a href=\"../files/Counter.cls.html#L7\">Counter › Add, line 7</a></li></ul>");
  // Limit is a constant, so its list says "Used in" and not "Called from".
  EXPECT_EQ(usesOf(util, 2),
            "<summary>Used in 2 places</summary><ul>"
            "<li><a href=\"../files/Forms/Main.frm.html#L10\">Main › cmdGo_Click, line 10</a></li>"
            "<li><a href=\"../files/Counter.cls.html#L7\">Counter › Add, line 7</a></li></ul>");
  // Nothing calls Quiet. Its row then has no list at all, not a list that says zero; the zero
  // appears on the symbols page.
  EXPECT_EQ(usesOf(util, 5), "");

  const std::string main = readBytes(out / "files/Forms/Main.frm.html");
  // lineText gives the line without its markup, so this proves that the links added to the line
  // left its text as it was written.
  EXPECT_EQ(lineText(main, 10), "    Util.Beep mCount.Add(Limit)");
  // A module's name links to its VB_Name line, a variable of the same page to a bare "#L7", and a
  // control to its entry in the control tree. Caption belongs to the control's own type, which the
  // project does not declare, and stays plain text.
  for (const char* link : {"<a href=\"../../files/Util.bas.html#L1\">Util</a>.<a href=\"../../files/Util.bas.html#L3\">Beep</a>",
                           "<a href=\"#L7\">mCount</a>.<a href=\"../../files/Counter.cls.html#L6\">Add</a>",
                           "(<a href=\"../../files/Util.bas.html#L2\">Limit</a>)",
                           "<a href=\"#ctl-cmdGo\">cmdGo</a>.Caption"})
    EXPECT_TRUE(contains(main, link)) << link;
  // The string and the comment of line 11 name Beep without a link.
  EXPECT_EQ(std::regex_replace(between(main, "<span id=\"L11\">", "\n"), std::regex("<a href=\"#ctl-cmdGo\">cmdGo</a>"), ""),
            "<span id=\"L11\">    .Caption = <span class=s>\"Beep\"</span> <span class=c>' Beep</span></span>");

  const std::string symbols = readSymbolsPages(out);
  // The count is of places, so it must agree with the list on Beep's page: 3, not the 4 calls.
  EXPECT_TRUE(contains(symbols, "\">Beep</a><td>Sub<td>Public<td><a href=\"files/Util.bas.html\">Util</a><td>3\n"));
  EXPECT_TRUE(contains(symbols, "\">Quiet</a><td>Sub<td>Private<td><a href=\"files/Util.bas.html\">Util</a><td>0\n"));
}

// Two projects of a group: App references Kit, whose class and module it uses; Kit.s own
// private class and a project outside the group are not reached.
void writeGroup(const TempDir& tmp) {
  tmp.write("g/All.vbg", joinLines({"VBGROUP 5.0", "StartupProject=App\\App.vbp", "Project=Kit\\Kit.vbp"}));
  // A reference that starts with *\A names another project's file by a path relative to this one.
  // The first leads to a project of the group; the second leads to one that is not in it and that
  // this test never writes.
  tmp.write("g/App/App.vbp", joinLines({"Type=Exe", "Module=Main; Main.bas", "Reference=*\\A..\\Kit\\Kit.vbp",
                                        "Reference=*\\A..\\Elsewhere\\Other.vbp", "Name=\"App\""}));
  tmp.write("g/App/Main.bas", joinLines({"Attribute VB_Name = \"Main\"",                  // 1
                                         "Sub Go()",                                       // 2
                                         "    Dim t As New Kit.Tool, h As Hidden",          // 3
                                         "    t.Work: h.Work: Shout: Whisper",             // 4
                                         "End Sub"}));
  tmp.write("g/Kit/Kit.vbp", joinLines({"Type=OleDll", "Class=Tool; Tool.cls", "Class=Hidden; Hidden.cls",
                                        "Module=Loud; Loud.bas", "Name=\"Kit\""}));
  const auto cls = [](const char* name, const char* exposed) {
    return joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                      "Attribute VB_Name = \"" + std::string(name) + "\"",  // 5
                      "Attribute VB_Exposed = " + std::string(exposed),      // 6
                      "Public Sub Work()",                                    // 7
                      "End Sub"});
  };
  tmp.write("g/Kit/Tool.cls", cls("Tool", "True"));
  tmp.write("g/Kit/Hidden.cls", cls("Hidden", "False"));
  tmp.write("g/Kit/Loud.bas", joinLines({"Attribute VB_Name = \"Loud\"", "Public Sub Shout()", "End Sub",
                                         "Private Sub Whisper()", "End Sub"}));
}

TEST(SiteLinks, AProjectOfAGroupLinksIntoTheProjectsItReferences) {
  TempDir tmp;
  writeGroup(tmp);
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("g/All.vbg"), pathText(out)});
  // The reference to Other.vbp, which does not exist, must not count as a problem of the run.
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string main = readBytes(out / "App/files/Main.bas.html");
  EXPECT_EQ(between(main, "<span id=\"L4\">", "\n"),
            "<span id=\"L4\">    <a href=\"#L3\">t</a>.<a href=\"../../Kit/files/Tool.cls.html#L7\">Work</a>: "
            "<a href=\"#L3\">h</a>.Work: "
            "<a href=\"../../Kit/files/Loud.bas.html#L2\">Shout</a>: Whisper</span>");
  // The project's name before the dot is left as text; the class name after it links to the line
  // of its VB_Name.
  EXPECT_TRUE(contains(main, "Kit.<a href=\"../../Kit/files/Tool.cls.html#L5\">Tool</a>"));

  const std::string tool = readBytes(out / "Kit/files/Tool.cls.html");
  // In a group a place is named with its project in front, "App › Main › Go", where a single
  // project's page starts with the member.
  EXPECT_EQ(usesOf(tool, 7),
            "<summary>Called from 1 place</summary><ul><li><a href=\"../../App/files/Main.bas.html#L4\">"
            "App › Main › Go, line 4</a></li></ul>");

  const std::string index = readBytes(out / "index.html");
  // The cell before a project's path lists the projects it references. App shows Kit alone,
  // without the project outside the group, and the cell of Kit, which references nothing, is
  // empty.
  EXPECT_TRUE(contains(index, "<td><a href=\"Kit/index.html\">Kit</a></td><td><code>App/App.vbp</code>"));
  EXPECT_TRUE(contains(index, "<td></td><td><code>Kit/Kit.vbp</code>"));
}

// "Handlers with no control" lists only the handlers whose control is gone: a Sub whose
// name ends in an event name (VB's own, one a referenced project declares, one handled
// elsewhere in the project) that nothing calls; ordinary Subs with "_" stay off it.
TEST(SiteLinks, OnlyTheRealOrphansAreHandlersWithNoControl) {
  TempDir tmp;
  tmp.write("g/All.vbg", joinLines({"VBGROUP 5.0", "StartupProject=App\\App.vbp", "Project=Kit\\Kit.vbp"}));
  tmp.write("g/App/App.vbp", joinLines({"Type=Exe", "Form=Main.frm", "Form=Other.frm",
                                        "Reference=*\\A..\\Kit\\Kit.vbp", "Name=\"App\""}));
  tmp.write("g/App/Main.frm", joinLines({"VERSION 5.00", "Begin VB.Form Main", "   Begin VB.CommandButton cmdGo",
                                         "   End", "End", "Attribute VB_Name = \"Main\"",
                                         "Private Sub cmdGo_Click()",           // 7
                                         "    Limpa_Tela_NF: Refresh_Change",
                                         "End Sub",
                                         "Private Sub Limpa_Tela_NF()",         // 10
                                         "End Sub",
                                         "Private Sub MonochromeConvert_Central()",
                                         "End Sub",
                                         "Private Sub Refresh_Change()",        // 14
                                         "End Sub",
                                         "Private Sub Command2_Click()",        // 16
                                         "End Sub",
                                         "Private Sub mOldJob_Progress(ByVal Percent As Long)",  // 18
                                         "End Sub",
                                         "Private Sub tmrOld_Tick()",           // 20
                                         "End Sub",
                                         "Private Sub Helper_Tock()",
                                         "End Sub"}));
  // Here the handler has its source, the WithEvents variable, so this page must list no orphan. It
  // also makes Tick an event name handled elsewhere in the project.
  tmp.write("g/App/Other.frm", joinLines({"VERSION 5.00", "Begin VB.Form Other", "End",
                                          "Attribute VB_Name = \"Other\"", "Private WithEvents mClock As Kit.Clock",
                                          "Private Sub mClock_Tick()", "End Sub"}));
  tmp.write("g/Kit/Kit.vbp", joinLines({"Type=OleDll", "Class=Clock; Clock.cls", "Name=\"Kit\""}));
  // No other handler in App is named after Progress, so mOldJob_Progress on the main form can be
  // recognised only through the declaration in this referenced class.
  tmp.write("g/Kit/Clock.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                          "Attribute VB_Name = \"Clock\"", "Attribute VB_Exposed = True",
                                          "Public Event Tick()", "Public Event Progress(ByVal Percent As Long)"}));
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("g/All.vbg"), pathText(out)});
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string main = readBytes(out / "App/files/Main.frm.html");
  // The compared text runs up to the end of the list, so an entry too many fails the test just as
  // a missing one does.
  EXPECT_EQ(between(main, "<h3 id=\"sec-orphans\">Handlers with no control</h3>", "</ul>"),
            "<h3 id=\"sec-orphans\">Handlers with no control</h3>\n<ul class=\"orphans\">\n"
            "<li><a class=\"line-link\" href=\"#L16\">Command2_Click</a></li>\n"
            "<li><a class=\"line-link\" href=\"#L18\">mOldJob_Progress</a></li>\n"
            "<li><a class=\"line-link\" href=\"#L20\">tmrOld_Tick</a></li>\n");
  EXPECT_FALSE(contains(readBytes(out / "App/files/Other.frm.html"), "Handlers with no control"));
}

// Locals, fields, a property's accessors and dead code as the page of a class shows them.
TEST(SiteLinks, LocalsFieldsAccessorsAndDeadCodeLinkWithinTheirPage) {
  TempDir tmp;
  tmp.write("p/P.vbp", joinLines({"Type=Exe", "Class=Meter; Meter.cls", "Name=\"P\""}));
  tmp.write("p/Meter.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                      "Attribute VB_Name = \"Meter\"",       // 5
                                      "Private Type TPair",                  // 6
                                      "    Low As Long",                     // 7
                                      "End Type",                            // 8
                                      "Public Enum Mode",                    // 9
                                      "    mdFast",                          // 10
                                      "End Enum",                            // 11
                                      "#If False Then",                      // 12
                                      "Const mdFast = 0",                    // 13
                                      "#End If",                             // 14
                                      "Public Property Get Level() As Long",  // 15
                                      "End Property",                        // 16
                                      "Public Property Let Level(ByVal v As Long)",  // 17
                                      "End Property",                        // 18
                                      "Sub Tick()",                          // 19
                                      "    Dim p As TPair",                  // 20
                                      "    Me.Level = p.Low + Level + mdFast",  // 21
                                      "End Sub"}));
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string page = readBytes(out / "files/Meter.cls.html");
  // The same name goes to two lines: the Level assigned to links to the Let on 17, the Level read
  // to the Get on 15. mdFast has to find the enum value on 10, not the dead constant, although
  // that comes later in the file.
  EXPECT_EQ(between(page, "<span id=\"L21\">", "\n"),
            "<span id=\"L21\">    <span class=k>Me</span>.<a href=\"#L17\">Level</a> = <a href=\"#L20\">p</a>."
            "<a href=\"#L7\">Low</a> + <a href=\"#L15\">Level</a> + <a href=\"#L10\">mdFast</a></span>");
  // The dead constant is shown as such, declares nothing and links nowhere.
  EXPECT_EQ(between(page, "<span id=\"L13\"", "\n"),
            "<span id=\"L13\" class=\"dead\"><span class=k>Const</span> mdFast = <span class=n>0</span></span>");
  // A field's anchor carries the name of its type in front, unlike that of a Sub or a variable.
  EXPECT_TRUE(contains(page, "<span class=\"decl\" id=\"TPair.Low\">Low</span>"));
  // The property's row counts its reads at its Get and its writes at its Let.
  const std::string row = between(page, "<a class=\"line-link\" href=\"#L15\">Level</a>", "</tr>");
  EXPECT_TRUE(contains(row, "<summary>Read in 1 place</summary>")) << row;
  EXPECT_TRUE(contains(row, "<summary>Written in 1 place</summary>")) << row;
  // The only Const of the project is the dead one, so the symbols pages must not show that kind
  // anywhere.
  EXPECT_FALSE(contains(readSymbolsPages(out), ">Const<"));
}

// Two projects of a group that reference each other by the compiled file each makes, as
// real groups do: the path of a *\G reference names the other's ExeName32, in another case
// and folder. A type library outside the group links nothing.
void writeCompiledGroup(const TempDir& tmp) {
  tmp.write("g/Books.vbg", joinLines({"VBGROUP 5.0", "StartupProject=App\\App.vbp", "Project=Core\\Core.vbp"}));
  // The last part of the path is what matches: LEDGERCORE.DLL here against LedgerCore.dll in the
  // other project's ExeName32. Neither project file states an identifier of its own that the one
  // in braces could be compared with, and the file's name differs from the project's name, Core.
  tmp.write("g/App/App.vbp",
            joinLines({"Type=OleExe", "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#"
                                      "..\\..\\Windows\\System32\\stdole2.tlb#OLE Automation",
                       "Reference=*\\G{6B1F0C4A-1111-2222-3333-444455556666}#1.0#0#..\\bin\\LEDGERCORE.DLL#Ledger Core",
                       "Module=Main; Main.bas", "Class=Report; Report.cls", "Name=\"App\"",
                       "ExeName32=\"LedgerApp.exe\""}));
  // Account is named without its project, so the link depends on the reference having been matched
  // to Core first.
  tmp.write("g/App/Main.bas", joinLines({"Attribute VB_Name = \"Main\"",  // 1
                                         "Sub Go()",                     // 2
                                         "    Dim a As New Account",     // 3
                                         "    a.Post 10",                // 4
                                         "End Sub"}));
  tmp.write("g/App/Report.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                           "Attribute VB_Name = \"Report\"",  // 5
                                           "Attribute VB_Exposed = True",     // 6
                                           "Public Sub Print1()",             // 7
                                           "End Sub"}));
  // This reference has no folder at all and is in lower case, yet it has to find LedgerApp.exe.
  // With it the two projects form a cycle.
  tmp.write("g/Core/Core.vbp",
            joinLines({"Type=OleDll", "Class=Account; Account.cls",
                       "Reference=*\\G{6B1F0C4A-9999-2222-3333-444455556666}#1.0#0#ledgerapp.exe#Ledger App",
                       "Name=\"Core\"", "ExeName32=\"..\\bin\\LedgerCore.dll\""}));
  // Core uses a class of App here while App uses this one, so names can be linked properly only
  // when the declarations of both projects are known.
  tmp.write("g/Core/Account.cls", joinLines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                                             "Attribute VB_Name = \"Account\"",       // 5
                                             "Attribute VB_Exposed = True",           // 6
                                             "Public Sub Post(ByVal n As Long)",      // 7
                                             "    Dim r As New Report: r.Print1",     // 8
                                             "End Sub"}));
}

TEST(SiteLinks, ProjectsOfAGroupLinkByTheCompiledFileTheyReference) {
  TempDir tmp;
  writeCompiledGroup(tmp);
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("g/Books.vbg"), pathText(out)});
  EXPECT_TRUE(r.problems.empty());
  // The message is built only when the expectation fails, which means that there is a warning for
  // front() to return. The type library that no project makes must not cause one.
  EXPECT_TRUE(r.warnings.empty()) << toUtf8(problemText(r.warnings.front()));
  EXPECT_EQ(brokenLinksText(out), "");

  const std::string main = readBytes(out / "App/files/Main.bas.html");
  EXPECT_TRUE(contains(main, "New</span> <a href=\"../../Core/files/Account.cls.html#L5\">Account</a>")) << main;
  EXPECT_TRUE(contains(main, ">a</a>.<a href=\"../../Core/files/Account.cls.html#L7\">Post</a>"));
  const std::string account = readBytes(out / "Core/files/Account.cls.html");
  // The other direction of the cycle: a page of Core links into App.
  EXPECT_TRUE(contains(account, ">r</a>.<a href=\"../../App/files/Report.cls.html#L7\">Print1</a>")) << account;

  // The group's index lists each project's references; one search finds the whole group.
  const std::string index = readBytes(out / "index.html");
  EXPECT_TRUE(contains(index, "<td><a href=\"Core/index.html\">Core</a></td><td><code>App/App.vbp</code>")) << index;
  EXPECT_TRUE(contains(index, "<td><a href=\"App/index.html\">App</a></td><td><code>Core/Core.vbp</code>"));
  // An entry holds the name, kind, member, page, project and signature. In a group the page's path
  // starts with the project's folder. Post has no comment above or below it, so its entry ends
  // with the signature.
  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(contains(search, "[\"Post\",\"Sub\",\"Account\",\"Core/files/Account.cls.html#L7\",\"Core\",\"Public Sub Post(ByVal n As Long)\"]"));
  EXPECT_TRUE(contains(search, "[\"Go\",\"Sub\",\"Main\",\"App/files/Main.bas.html#L2\",\"App\","));
}

TEST(SiteLinks, ACompiledFileThatTwoProjectsMakeLinksNeither) {
  TempDir tmp;
  tmp.write("g/G.vbg", joinLines({"VBGROUP 5.0", "Project=A\\A.vbp", "Project=B\\B.vbp", "Project=U\\U.vbp"}));
  // The two projects differ in the names of their module and Sub but make the same file. Since
  // SharedA exists only in A and SharedB only in B, choosing either project would show up as a
  // link on the page of U.
  for (const char* name : {"A", "B"}) {
    const std::string n = name;
    tmp.write("g/" + n + "/" + n + ".vbp",
              joinLines({"Type=OleDll", "Module=M" + n + "; M.bas", "Name=\"" + n + "\"", "ExeName32=\"Same.dll\""}));
    tmp.write("g/" + n + "/M.bas", joinLines({"Attribute VB_Name = \"M" + n + "\"", "Public Sub Shared" + n + "()", "End Sub"}));
  }
  tmp.write("g/U/U.vbp", joinLines({"Module=U; U.bas", "Name=\"U\"", "Reference=*\\G{1}#1.0#0#same.DLL#Same"}));
  tmp.write("g/U/U.bas", joinLines({"Attribute VB_Name = \"U\"", "Sub Go()", "    SharedA: SharedB", "End Sub"}));
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("g/G.vbg"), pathText(out)});
  // This has to stop the test on failure, because the next line reads the first warning, which
  // might not be there.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(toUtf8(r.warnings[0].message),
            "the reference to same.DLL links to no project: 2 projects make that file (A, B)");
  // The page is still written, with its line as it stands in the source; only the links are left
  // out.
  EXPECT_EQ(lineText(readBytes(out / "U/files/U.bas.html"), 3), "    SharedA: SharedB");
  EXPECT_FALSE(contains(readBytes(out / "U/files/U.bas.html"), "M.bas.html"));
  EXPECT_EQ(brokenLinksText(out), "");
}

TEST(SiteLinks, TheBarGoesOnceOverEveryMemberForEachPassAndTheStatusNamesThePass) {
  TempDir tmp;
  writeGroup(tmp);
  MemoryView view;
  // Recording is switched on before the run, since the checks below need the values the bar passed
  // through and not just the last one.
  view.recordHistory(true);
  site::writeSite(view, {tmp.text("g/All.vbg"), pathText(tmp.file("site"))});

  ASSERT_EQ(view.fileCount(), 4);
  // Four members, Main, Tool, Hidden and Loud, go through three passes: reading, finding the uses
  // and writing. That makes 12 steps.
  EXPECT_EQ(view.progressMax(), 12);
  std::vector<double> steps;
  // Values repeated in a row are folded into one, so the test does not depend on how often the bar
  // is set to the value it already shows.
  for (const double v : view.progressHistory())
    if (steps.empty() || v != steps.back()) steps.push_back(v);
  // The bar runs through the passes without going back to the start between them, and is put back
  // to 1 once after the end.
  EXPECT_EQ(steps, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
  // Tool.cls is the second member because the startup project, with its one module, comes first.
  // Its path is put together with the platform's own separator, as the status text shows it.
  const std::u16string tool = tmp.text("g/Kit") + fromUtf8(std::string(1, fs::path::preferred_separator)) + u"Tool.cls";
  for (const std::u16string& text : {u"Reading 2 of 4: " + tool, u"Finding the uses in 2 of 4: " + tool,
                                     u"Writing 2 of 4: " + tool}) {
    const auto& h = view.statusHistory();
    EXPECT_NE(std::find(h.begin(), h.end(), text), h.end()) << toUtf8(text);
  }
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(view.fileStatus(row), FileStatus::Ok) << row;
}

// A project of many members that call each other, with forms, controls and classes.
TEST(SiteLinks, EveryLinkOfAGeneratedProjectResolves) {
  TempDir tmp;
  // The count has to be a multiple of three. The kinds go round as form, module, class, and the
  // names worked out below, such as the class of each three or the next form, then always belong
  // to a member that is generated.
  constexpr int kMembers = 12;
  std::string vbp = "Type=Exe\r\nName=\"Gen\"\r\n";
  for (int i = 0; i < kMembers; ++i) {
    const std::string n = std::to_string(i), next = std::to_string((i + 1) % kMembers);
    const std::string kind = i % 3 == 0 ? "Form" : i % 3 == 1 ? "Module" : "Class";
    const std::string name = kind + n;
    // Odd members go into a folder of their own, so a call to the next member always crosses
    // folders and the relative links are tried in both directions.
    const std::string file = (i % 2 ? "sub/" : "") + name + (i % 3 == 0 ? ".frm" : i % 3 == 1 ? ".bas" : ".cls");
    vbp += kind + "=" + (kind == "Form" ? "" : name + "; ") + file + "\r\n";
    std::string text = i % 3 == 0 ? "VERSION 5.00\r\nBegin VB.Form " + name +
                                        "\r\n   Begin VB.TextBox txt\r\n      Index = 0\r\n   End\r\n"
                                        "   Begin VB.TextBox txt\r\n      Index = 1\r\n   End\r\nEnd\r\n"
                                  : "";
    text += "Attribute VB_Name = \"" + name + "\"\r\n";
    text += "Public Enum Kind" + n + "\r\n    k" + n + "a = 1\r\nEnd Enum\r\n";
    // For members 0, 1 and 2 this is Class2, for 9, 10 and 11 it is Class11; a class therefore
    // gets a variable of its own type.
    text += "Private mNext As Class" + std::to_string((i / 3) * 3 + 2) + "\r\n";
    for (int p = 0; p < 5; ++p) {
      text += "Public Function F" + n + "_" + std::to_string(p) + "(ByVal x As Long) As Long\r\n";
      // For member 1 and p = 0 this gives "F1_0 = F2_0(x) + k2a: mNext.F2_0 1": the function's own
      // name, a call, an enum value and a call through a variable, all on one line.
      text += "    F" + n + "_" + std::to_string(p) + " = F" + next + "_" + std::to_string(p) +
              "(x) + k" + next + "a: mNext.F" + std::to_string((i / 3) * 3 + 2) + "_0 1\r\n";
      // Each form also uses a control array, its own and that of the next form: Form0 reads from
      // Form3, and Form9 from Form0 again.
      if (i % 3 == 0) text += "    txt(1).Text = Form" + std::to_string((i + 3) % kMembers) + ".txt(0).Text\r\n";
      text += "End Function\r\n";
    }
    tmp.write("gen/" + file, text);
  }
  // The project file is written last, as its list of members grows with each turn of the loop.
  tmp.write("gen/Gen.vbp", vbp);
  MemoryView view;
  const fs::path out = tmp.file("site");
  const site::SiteResult r = site::writeSite(view, {tmp.text("gen/Gen.vbp"), pathText(out)});
  EXPECT_EQ(r.documented, kMembers);
  EXPECT_EQ(brokenLinksText(out), "");
  // Every member calls the next, so every function has a use from elsewhere.
  const std::string page = readBytes(out / "files/sub/Module1.bas.html");
  // Module1 is in sub/ and the next member, Class2, is not, so the link has to climb two folders
  // to the site's root.
  EXPECT_TRUE(contains(page, "<a href=\"../../files/Class2.cls.html#L")) << "no link to the next member";
  EXPECT_TRUE(contains(page, "Called from"));
}

}  // namespace
}  // namespace qm::test
