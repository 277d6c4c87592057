// The unused-code page: what it lists as used nowhere, what it lists apart as callable by
// other programs, and what VB or other code reaches without a line that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "project/memory_view.h"
#include "site/site_run.h"
#include "support/link_check.h"
#include "support/page_text.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The names a section of the page links to their lines, in order.
std::vector<std::string> namesIn(const std::string& section) {
  std::vector<std::string> names;
  // Matches the end of a line link and captures its text: a link to #L12 with the text Helper
  // yields Helper. A link whose text holds further markup does not match, since the capture stops
  // at the first angle bracket. Static, so the expression is compiled once for all calls.
  static const std::regex name("#L[0-9]+\">([^<]+)</a>");
  for (std::sregex_iterator it(section.begin(), section.end(), name), end; it != end; ++it)
    names.push_back((*it)[1].str());
  return names;
}

// One project or group and what its page must list. kCases fills it by position, so the order of
// the fields matters, and both name lists are compared whole, order and repeats included.
struct Case {
  const char* what;
  std::map<std::string, std::string> files;  // relative to the temporary folder
  const char* input;                        // the .vbp or .vbg
  const char* site;                         // the project's site within the output
  std::vector<std::string> unused;          // "Used nowhere", in project order
  std::vector<std::string> exported;        // "May be called by other programs"
};

std::string module(const char* name, std::initializer_list<std::string_view> code) {
  std::string text = "Attribute VB_Name = \"" + std::string(name) + "\"\r\n";
  return text + joinLines(code);
}

// Builds a class whose header takes six lines before the code. `exposed` sets only VB_Exposed: the
// Api case expects its public member as exported with it, while Svc leaves it False and gets there
// through the OleDll project type.
std::string classFile(const char* name, bool exposed, std::initializer_list<std::string_view> code) {
  std::string text = "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\nAttribute VB_Name = \"" +
                     std::string(name) + "\"\r\nAttribute VB_Exposed = " + (exposed ? "True" : "False") + "\r\n";
  return text + joinLines(code);
}

// The position of a case is its test name, and the last test takes kCases[1] and checks counts
// that follow from its files. Add new cases at the end, or adjust that index with them.
const Case kCases[] = {
    {"an event handler of a control and of the form, beside a truly dead procedure",
     {{"p/P.vbp", "Type=Exe\r\nForm=Main.frm\r\nName=\"P\"\r\n"},
      {"p/Main.frm", "VERSION 5.00\r\nBegin VB.Form Main\r\n   Begin VB.CommandButton cmdGo\r\n   End\r\nEnd\r\n" +
                         module("Main", {"Private Sub Form_Load()", "End Sub", "Private Sub cmdGo_Click()",
                                         "End Sub", "Private Sub Helper()", "End Sub"})}},
     "p/P.vbp", "",
     {"Helper"},
     {}},
    {"the members of an implemented interface, Class_Initialize, a WithEvents handler and Sub Main",
     {{"p/P.vbp", "Type=Exe\r\nClass=IShape; IShape.cls\r\nClass=Circle; Circle.cls\r\nClass=Src; Src.cls\r\n"
                  "Module=Start; Start.bas\r\nName=\"P\"\r\n"},
      {"p/IShape.cls", classFile("IShape", false, {"Public Sub Draw()", "End Sub"})},
      {"p/Src.cls", classFile("Src", false, {"Public Event Changed()"})},
      {"p/Circle.cls", classFile("Circle", false, {"Implements IShape", "Private WithEvents mSrc As Src",
                                                   "Private Sub Class_Initialize()", "    Set mSrc = New Src",
                                                   "End Sub", "Private Sub IShape_Draw()", "End Sub",
                                                   "Private Sub mSrc_Changed()", "End Sub",
                                                   "Private Sub Class_Helper()", "End Sub"})},
      {"p/Start.bas", module("Start", {"Sub Main()", "    Dim s As IShape", "    Set s = New Circle", "End Sub"})}},
     "p/P.vbp", "",
     // Nothing calls the interface's own Draw: only its implementation is reached. A Sub
     // named after no event of a class is no handler.
     {"Draw", "Class_Helper"},
     {}},
    {"a procedure given to AddressOf and one named in a CallByName string",
     {{"p/P.vbp", "Type=Exe\r\nModule=Hook; Hook.bas\r\nClass=Doc; Doc.cls\r\nName=\"P\"\r\n"},
      {"p/Hook.bas",
       module("Hook", {"Private Declare Function SetWindowLong Lib \"user32\" Alias \"SetWindowLongA\" "
                       "(ByVal h As Long, ByVal i As Long, ByVal v As Long) As Long",
                       "Public Function WndProc(ByVal h As Long) As Long", "End Function",
                       "Public Sub Install(ByVal h As Long, ByVal d As Object)",
                       "    SetWindowLong h, -4, AddressOf WndProc",
                       "    Call CallByName(d, \"refresh\", VbMethod)", "End Sub"})},
      {"p/Doc.cls", classFile("Doc", false, {"Public Sub Refresh()", "End Sub", "Public Sub Reload()", "End Sub"})}},
     "p/P.vbp", "",
     {"Install", "Reload"},
     {}},
    {"public members of an exposed class, apart from its private dead code and a dead private constant",
     {{"p/P.vbp", "Type=Exe\r\nClass=Api; Api.cls\r\nModule=M; M.bas\r\nName=\"P\"\r\n"},
      {"p/Api.cls", classFile("Api", true, {"Private Const kUnused = 1", "Private Const kUsed = 2",
                                            "Public Function Open_() As Long", "    Open_ = kUsed", "End Function",
                                            "Private Sub Tidy()", "End Sub", "Friend Sub Inside()", "End Sub"})},
      {"p/M.bas", module("M", {"Public Const Answer = 42", "Private Const Unused = 0"})}},
     "p/P.vbp", "",
     {"kUnused", "Tidy", "Inside", "Answer", "Unused"},
     {"Open_"}},
    {"every public member of a class in an ActiveX project",
     {{"p/P.vbp", "Type=OleDll\r\nClass=Svc; Svc.cls\r\nName=\"P\"\r\n"},
      {"p/Svc.cls", classFile("Svc", false, {"Public Sub Run()", "End Sub", "Private Sub Unseen()", "End Sub"})}},
     "p/P.vbp", "",
     {"Unseen"},
     {"Run"}},
    {"a public Sub of one project of a group used from another",
     {{"g/G.vbg", "VBGROUP 5.0\r\nProject=Core\\Core.vbp\r\nStartupProject=App\\App.vbp\r\n"},
      {"g/Core/Core.vbp", "Type=Exe\r\nModule=Lib; Lib.bas\r\nName=\"Core\"\r\n"},
      {"g/Core/Lib.bas", module("Lib", {"Public Sub Used()", "End Sub", "Public Sub Never()", "End Sub"})},
      {"g/App/App.vbp", "Type=Exe\r\nReference=*\\A..\\Core\\Core.vbp\r\nModule=Boot; Boot.bas\r\nName=\"App\"\r\n"},
      {"g/App/Boot.bas", module("Boot", {"Sub Main()", "    Used", "End Sub"})}},
     "g/G.vbg", "Core",
     {"Never"},
     {}},
};

class UnusedPage : public testing::TestWithParam<Case> {};

// Writes the case's files, generates the site from them and checks the result from two sides: the
// names in each section of the page and the count on the index.
TEST_P(UnusedPage, ListsWhatNothingUsesAndLeavesOutWhatIsReachedOtherwise) {
  const Case& c = GetParam();
  TempDir tmp;
  for (const auto& [path, text] : c.files) tmp.write(path, text);
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text(c.input), pathText(out)});
  EXPECT_EQ(brokenLinksText(out), "");
  const fs::path site = out / c.site;
  const std::string page = readBytes(site / "unused.html");
  const std::string exportedAt = "<h2 id=\"sec-exported\">";
  // The unused section ends where the exported one begins, or at the end of the main element when
  // there is no such heading. Without the cut, the ActiveX case would read both Unseen and Run as
  // used nowhere.
  const std::string unused = between(page, "<h2 id=\"sec-unused\">", page.find(exportedAt) != std::string::npos ? exportedAt : "</main>");
  EXPECT_EQ(namesIn(unused), c.unused);
  // Without the heading, between gives an empty text and namesIn an empty list, which is what the
  // cases with nothing exported expect.
  EXPECT_EQ(namesIn(between(page, exportedAt, "</main>")), c.exported);
  // The index gives the count and links the page.
  const std::string index = readBytes(site / "index.html");
  // Only the unused names count, not the exported ones: the ActiveX case has one of each and
  // expects 1 declaration, the exposed class expects 5 declarations.
  const std::string count = std::to_string(c.unused.size()) + (c.unused.size() == 1 ? " declaration" : " declarations");
  EXPECT_TRUE(contains(index, "<a href=\"unused.html\">" + count + " that nothing uses</a>")) << index;
}

// Named by index because GoogleTest allows only letters, digits and underscores in such names,
// which the sentences in `what` would break.
INSTANTIATE_TEST_SUITE_P(Cases, UnusedPage, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::to_string(info.index); });

// The counts come from the files of kCases[1]: Class_Initialize and mSrc_Changed are the two
// handlers, IShape_Draw is the interface member and Main the one Sub Main. Class_Helper has the
// shape of a handler but names no event, so it adds nothing.
TEST(UnusedPage, SaysWhatItLeavesOutAndHowMany) {
  TempDir tmp;
  for (const auto& [path, text] : kCases[1].files) tmp.write(path, text);
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  const std::string about = between(readBytes(out / "unused.html"), "<p class=\"about\">", "</p>");
  // The closing bracket pins each number, so (1) cannot pass for (10). A kind with no members is
  // still stated, with 0.
  for (const char* part : {"event handlers (2)", "members of an interface the member implements (1)",
                           "Sub Main (1)", "named in a CallByName string (0)", "AddressOf"})
    EXPECT_TRUE(contains(about, part)) << part << "\n" << about;
}

}  // namespace
}  // namespace qm::test
