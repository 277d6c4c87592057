// The wiring on a member's page (each control with its handlers, its id, the orphans) and
// the components page (which controls come from which component).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "site/member_page.h"
#include "site/project_pages.h"
#include "support/page_text.h"
#include "vb/module_parser.h"

namespace qm::test {
namespace {

// Parses the text and writes the page in memory, with no form file on disk and no whole site
// behind it. The line anchors count from the first line of `text`, header included.
std::string formPage(const std::string& text) {
  vb::Member member;
  member.kind = vb::MemberKind::Form;
  member.relativePath = member.value = "Main.frm";
  const vb::Module module = vb::parseModule(text);
  std::string page;
  site::writeMemberPage(page, site::MemberPageInput{member, module, text, "files/Main.frm.html", "Demo"});
  return page;
}

// The <li> of the control tree that holds `id`, as text.
std::string rowWith(const std::string& page, const std::string& id) {
  // The closing quote is part of the search, so a search for ctl-Text1 does not stop at
  // ctl-Text1-0.
  const std::size_t at = page.find("id=\"" + id + "\"");
  // A marker in place of a row, so that the comparison fails with the id that is missing.
  if (at == std::string::npos) return "<no " + id + ">";
  // The id may sit on the li or on an element inside it; searching backwards finds the row in both
  // cases. That is how ctl-Text1 and ctl-Text1-0 can lead to the same text.
  const std::size_t li = page.rfind("<li", at);
  std::string row = textContent(page, li);
  // The li of a container also holds the rows of its children. The first line is its own row, so
  // fraBox is read without the text boxes inside it.
  return row.substr(0, row.find('\n'));
}

// The numbers beside the source are its line numbers, and the expected #L links are built on them:
// a line added to the header or the code moves the links after it.
TEST(WiringPage, EachControlShowsItsHandlersAndCarriesItsId) {
  const std::string page = formPage(
      "VERSION 5.00\r\n"
      "Begin VB.Form Main\r\n"                   // 2
      "   Caption = \"Main\"\r\n"
      "   Begin VB.Frame fraBox\r\n"             // 4
      "      Begin VB.TextBox Text1\r\n"         // 5
      "         Index = 0\r\n"
      "      End\r\n"
      "      Begin VB.TextBox Text1\r\n"         // 8
      "         Index = 3\r\n"
      "      End\r\n"
      "   End\r\n"
      "   Begin VB.Menu mnuFile\r\n"             // 12
      "      Caption = \"&File\"\r\n"
      "   End\r\n"
      "   Begin VB.Label lblTwice\r\n"           // 15: a damaged header repeats a name
      "   End\r\n"
      "   Begin VB.Label lblTwice\r\n"
      "   End\r\n"
      "End\r\n"
      "Attribute VB_Name = \"Main\"\r\n"         // 20
      "Private WithEvents mConn As ADODB.Connection\r\n"
      "Private Sub Form_Load()\r\n"              // 22
      "End Sub\r\n"
      "Private Sub Text1_Change(Index As Integer)\r\n"  // 24
      "End Sub\r\n"
      "Private Sub mnuFile_Click()\r\n"          // 26
      "End Sub\r\n"
      "Private Sub Text1_KeyPress(KeyAscii As Integer)\r\n"  // 28
      "End Sub\r\n"
      "Private Sub cmdGone_Click()\r\n"          // 30
      "End Sub\r\n"
      "Private Sub mConn_WillConnect()\r\n"      // 32
      "End Sub\r\n");

  // An id is ctl- and the name. An element of a control array has its index added, and the first
  // one also answers to the plain name; a repeated name gets .2, which keeps the ids unique.
  // Text1_KeyPress is still listed for both elements, marked for its missing parameter.
  struct Row {
    const char* id;
    const char* text;
  } rows[] = {
      {"ctl-Main", "VB.Form Main Main handled by Form_Load"},
      {"ctl-fraBox", "VB.Frame fraBox no handlers"},
      {"ctl-Text1", "VB.TextBox Text1 (0) handled by Text1_Change, Text1_KeyPress (no Index parameter)"},
      {"ctl-Text1-0", "VB.TextBox Text1 (0) handled by Text1_Change, Text1_KeyPress (no Index parameter)"},
      {"ctl-Text1-3", "VB.TextBox Text1 (3) handled by Text1_Change, Text1_KeyPress (no Index parameter)"},
      {"ctl-mnuFile", "Menu mnuFile &File handled by mnuFile_Click"},
      {"ctl-lblTwice", "VB.Label lblTwice no handlers"},
      {"ctl-lblTwice.2", "VB.Label lblTwice no handlers"},
  };
  for (const Row& r : rows) EXPECT_EQ(rowWith(page, r.id), r.text) << r.id;
  EXPECT_TRUE(contains(page, "<a class=\"line-link\" href=\"#L24\">Text1_Change</a>"));
  EXPECT_TRUE(contains(between(page, "id=\"sec-withevents\"", "</ul>"),
                       "<a class=\"line-link\" href=\"#L21\">mConn</a> <span class=\"handlers\">handled by "
                       "<a class=\"line-link\" href=\"#L32\">mConn_WillConnect</a>"));
  // The header has no control named cmdGone, so its handler belongs to nothing and must be listed
  // here.
  EXPECT_TRUE(contains(between(page, "id=\"sec-orphans\"", "</ul>"),
                       "<a class=\"line-link\" href=\"#L30\">cmdGone_Click</a>"));
  EXPECT_TRUE(contains(page, "line 28: Text1_KeyPress handles the control array Text1 but has no Index parameter"));

  // Ids unique and without blanks; every fragment of the page names one of them.
  const auto ids = idsOf(page);
  const std::set<std::string> idSet(ids.begin(), ids.end());
  // The set drops repeats, so equal sizes mean that no id occurs twice.
  EXPECT_EQ(idSet.size(), ids.size());
  for (const std::string& id : ids) EXPECT_EQ(id.find_first_of(" \t\r\n"), std::string::npos) << id;
  for (std::size_t at = page.find("href=\"#"); at != std::string::npos; at = page.find("href=\"#", at + 1)) {
    // The search text is 7 characters long, so at + 7 is the start of the fragment. For a link to
    // #L24 the closing quote stands at at + 10, which leaves 3 characters, L24.
    const std::string id = page.substr(at + 7, page.find('"', at + 7) - at - 7);
    EXPECT_TRUE(idSet.contains(id)) << id;
  }
}

// Covers both spellings of a stored value, with and without the $ before the file name. The row
// names the file but leaves out the number after the colon, such as 0012.
TEST(WiringPage, ACaptionStoredInTheFrxNamesTheFile) {
  const std::string page = formPage(
      "VERSION 5.00\r\n"
      "Begin VB.Form Main\r\n"
      "   Caption = \"Main.frx\":0000\r\n"
      "   Begin VB.Label lblNote\r\n"
      "      Caption = $\"Main.frx\":0012\r\n"
      "   End\r\n"
      "End\r\n"
      "Attribute VB_Name = \"Main\"\r\n");
  EXPECT_EQ(rowWith(page, "ctl-Main"), "VB.Form Main (stored in Main.frx) no handlers");
  EXPECT_EQ(rowWith(page, "ctl-lblNote"), "VB.Label lblNote (stored in Main.frx) no handlers");
  EXPECT_FALSE(contains(page, "<q>\"Main.frx")) << "the value as written is no caption";
}

TEST(ReferencesPage, EachComponentListsTheControlsOfItsTypesOrIsMarkedUnused) {
  vb::Project project;
  project.name = "Demo";
  // All components get the version 2.0, which usedBy relies on to find where the list of users
  // starts.
  const auto component = [](const char* guid, const char* file) {
    vb::Component c;
    c.guid = guid;
    c.version = "2.0";
    c.file = file;
    return c;
  };
  project.components = {
      component("{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}", "MSCOMCTL.OCX"),
      component("{86CF1D34-0C5F-11D2-A9FC-0000F8754DA1}", "MSCOMCT2.OCX"),
      component("{BDC217C8-ED16-11CD-956C-0000C04E4C0A}", "TABCTL32.OCX"),
      component("{F9043C88-F6F2-101A-A3C9-08002B2F49FB}", "COMDLG32.OCX"),
      component("{C932BA88-4374-101B-A56C-00AA003668DC}", "MSMASK32.OCX"),
  };
  vb::Reference lib;
  lib.guid = "{00020430-0000-0000-C000-000000000046}";
  lib.version = "2.0";
  lib.path = "C:\\Windows\\System32\\stdole2.tlb";
  lib.description = "OLE Automation";
  // Only the flag and the path are set: the row must take its name, Tools.vbp, from the end of the
  // path.
  vb::Reference other;
  other.isProject = true;
  other.path = "..\\Tools\\Tools.vbp";
  project.references = {lib, other};

  site::ProjectInfo info;
  // info keeps a pointer, so project must outlive the call that writes the page.
  info.project = &project;
  site::MemberInfo main;
  main.name = "Main";
  main.page = "files/Main.frm.html";
  // Its header names three components, in another order and case than the project, and
  // their libraries only by the controls' types: MSComCtl2 reads like MSCOMCTL.OCX too,
  // TabDlg like none of the files (the one left over).
  main.objectGuids = {"{bdc217c8-ed16-11cd-956c-0000c04e4c0a}", "{86CF1D34-0C5F-11D2-A9FC-0000F8754DA1}",
                      "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}"};
  // Each entry is type, name and line: lvItems at 8 gives the link #L8. The two btn entries share
  // type and name and come out as one, with (2 elements). The VB.CommandButton must appear in no
  // component's row.
  main.controls = {{"MSComCtl2.DTPicker", "dtpWhen", 5},   {"MSComctlLib.ListView", "lvItems", 8},
                   {"TabDlg.SSTab", "tabs", 11},           {"VB.CommandButton", "cmdGo", 14},
                   {"MSComctlLib.Button", "btn", 17},       {"MSComctlLib.Button", "btn", 19}};
  site::MemberInfo other2;
  other2.name = "Other";
  other2.page = "files/Other.frm.html";
  // No Object line for MSMask: the library's name against the file's; one for COMDLG32
  // and no control of it.
  other2.objectGuids = {"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}"};
  other2.controls = {{"MSMask.MaskEdBox", "mskPhone", 4}};
  info.members = {main, other2};

  std::string page;
  site::writeReferencesPage(page, info, false);
  const auto usedBy = [&](const char* file) {
    const std::size_t row = page.find(std::string("<tr><td><code>") + file);
    if (row == std::string::npos) return std::string("<no row>");
    std::string text = textContent(page, row);
    // What follows the version is the list of users, and 3 is the length of the version. The file
    // name before it cannot be mistaken for it: MSCOMCT2.OCX has the letter O after its dot, not a
    // zero.
    return text.substr(text.find("2.0") + 3);
  };
  EXPECT_EQ(usedBy("MSCOMCTL.OCX"), "Main: lvItems ListView, btn Button (2 elements)");
  EXPECT_EQ(usedBy("MSCOMCT2.OCX"), "Main: dtpWhen DTPicker");
  EXPECT_EQ(usedBy("TABCTL32.OCX"), "Main: tabs SSTab");
  // Being listed is not being used: Other names this GUID but has no control of the component.
  // MSMASK32.OCX below is the reverse, found through the type of mskPhone alone.
  EXPECT_EQ(usedBy("COMDLG32.OCX"), "unused, listed by Other");
  EXPECT_EQ(usedBy("MSMASK32.OCX"), "Other: mskPhone MaskEdBox");
  EXPECT_TRUE(contains(page, "<a href=\"files/Main.frm.html#L8\">lvItems</a>"));
  EXPECT_TRUE(contains(page, "<tr><td>OLE Automation</td><td>Type library</td><td><code>"
                             "{00020430-0000-0000-C000-000000000046}</code></td><td>2.0</td><td><code>"
                             "C:\\Windows\\System32\\stdole2.tlb</code></td></tr>"));
  EXPECT_TRUE(contains(page, "<tr><td>Tools.vbp</td><td>Project</td>"));
}

}  // namespace
}  // namespace qm::test
