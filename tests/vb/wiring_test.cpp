// Which Sub handles which control: a designer header and its code in, the tree with each
// control's handlers, the WithEvents variables, the orphans and the notes out.
#include <gtest/gtest.h>

#include <string>

#include "vb/module_parser.h"
#include "vb/wiring.h"

namespace qm::vb {
namespace {

// The wiring in one line per owner: "name(index): handler@line, ...", "-" for none; then
// "orphan: ..." and "note: ..."; "unwired" first where handlers were not looked for.
std::string describe(const Wiring& w) {
  // Built up in one string that the lambda below also appends to, so the order of the loops is the
  // order of the expected text: controls, variables, orphans, notes. A failed comparison then
  // shows the whole wiring at once.
  std::string s = w.wired ? "" : "unwired\n";
  // Finishes a line its caller has begun with "name:", which is why each entry brings its own
  // leading space and the newline is added here. An owner without handlers still gets a line, so a
  // test also proves that nothing was attached to it.
  const auto handlers = [&](const std::vector<Handler>& hs) {
    if (hs.empty()) s += " -";
    for (const Handler& h : hs) {
      // The event is printed as the Sub spells it, not in a normal form: FORM_load gives
      // "FORM_load@25[load]".
      s += " " + h.sub->name + "@" + std::to_string(h.sub->line) + "[" + h.event + "]";
      if (h.hasIndex) s += "+Index";
    }
    s += "\n";
  };
  for (const ControlWiring& c : w.controls) {
    s += c.control->name;
    // Elements of a control array share one name, so the index tells them apart. The test is for
    // an index being present, not for its value, so element 0 prints as "cmdGo(0)" and a control
    // outside an array prints bare.
    if (c.control->index) s += "(" + std::to_string(*c.control->index) + ")";
    s += ":";
    handlers(c.handlers);
  }
  for (const VariableWiring& v : w.variables) {
    s += "var " + v.variable->name + ":";
    handlers(v.handlers);
  }
  for (const Handler& h : w.orphans) s += "orphan: " + h.sub->name + "[" + h.event + "]\n";
  // These are the wiring's own notes. What the parser reports stays in the module's problems and
  // never shows up in this text.
  for (const std::string& p : w.problems) s += "note: " + p + "\n";
  return s;
}

std::string wiringOf(const std::string& header, const std::string& code, const OrphanRule& rule = {}) {
  std::string text = "VERSION 5.00\r\n" + header + "Attribute VB_Name = \"M\"\r\n";
  // Rewrites each "\n" as CRLF. On a last line without one, nl is npos and the huge count nl - at
  // is cut off by substr at the end of the string, so that line gets its CRLF too. Empty code adds
  // nothing, and a final "\n" adds no blank line.
  for (std::size_t at = 0; at < code.size();) {
    const std::size_t nl = code.find('\n', at);
    text += code.substr(at, nl - at) + "\r\n";
    at = nl == std::string::npos ? code.size() : nl + 1;
  }
  // All in one expression on purpose: the temporary module lives until describe has returned its
  // string, while the wiring is read through its pointers.
  return describe(wire(parseModule(text), rule));
}

// Shared by most cases. It holds frames three deep, a two-element control array, a menu inside a
// menu, and txt beside txt_Name, where one name plus "_" begins the other. Adding or removing a
// line here shifts every "@" number expected of code placed after it.
const char* const kForm =
    "Begin VB.Form Main\r\n"                   // 2
    "   Begin VB.Frame fraOuter\r\n"           // 3
    "      Begin VB.Frame fraInner\r\n"        // 4
    "         Begin VB.CheckBox chkAll\r\n"    // 5
    "         End\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdGo\r\n"      // 9
    "      Index = 0\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdGo\r\n"      // 12
    "      Index = 1\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txt_Name\r\n"         // 15
    "   End\r\n"
    "   Begin VB.TextBox txt\r\n"              // 17
    "   End\r\n"
    "   Begin VB.Menu mnuFile\r\n"             // 19
    "      Begin VB.Menu mnuOpen\r\n"          // 20
    "      End\r\n"
    "   End\r\n"
    "End\r\n";                                 // 23; the code starts on line 25

// Covers how an owner is chosen. Its name must be followed by "_", letter case aside, and the
// longest such name wins: txt_Name_Ex_Change fits both txt and txt_Name, so it goes to txt_Name
// with the event Ex_Change. Interfaces compete too: x_If_Do belongs to the interface x_If, so it
// is neither a handler of x nor an orphan. A form's own events go by its kind, not its name, so
// Form_Load is wired to Main while Main_Load is an orphan.
TEST(Wiring, EachControlGetsItsHandlersAndTheRestAreOrphans) {
  struct Case {
    const char* what;
    std::string header;
    std::string code;
    // The full text from describe, so a stray handler, orphan or note fails the case as surely as
    // a missing one.
    std::string expected;
  } cases[] = {
      {"a control with no handler, the member's own handler, nested frames and a menu", kForm,
       "Private Sub Form_Load()\nEnd Sub\nPrivate Sub chkAll_Click()\nEnd Sub\n"
       "Private Sub mnuOpen_Click()\nEnd Sub",
       "Main: Form_Load@25[Load]\nfraOuter: -\nfraInner: -\nchkAll: chkAll_Click@27[Click]\n"
       "cmdGo(0): -\ncmdGo(1): -\ntxt_Name: -\ntxt: -\nmnuFile: -\nmnuOpen: mnuOpen_Click@29[Click]\n"},
      {"a control array's handler, with Index after ByVal or not, reaches every element", kForm,
       "Private Sub cmdGo_Click(Index As Integer)\nEnd Sub\n"
       "Public Sub cmdGo_GotFocus(ByVal Index As Integer)\nEnd Sub",
       "Main: -\nfraOuter: -\nfraInner: -\nchkAll: -\n"
       "cmdGo(0): cmdGo_Click@25[Click]+Index cmdGo_GotFocus@27[GotFocus]+Index\n"
       "cmdGo(1): cmdGo_Click@25[Click]+Index cmdGo_GotFocus@27[GotFocus]+Index\n"
       "txt_Name: -\ntxt: -\nmnuFile: -\nmnuOpen: -\n"},
      {"a control array's handler without Index is wired and noted", kForm,
       "Private Sub cmdGo_Click()\nEnd Sub",
       "Main: -\nfraOuter: -\nfraInner: -\nchkAll: -\ncmdGo(0): cmdGo_Click@25[Click]\n"
       "cmdGo(1): cmdGo_Click@25[Click]\ntxt_Name: -\ntxt: -\nmnuFile: -\nmnuOpen: -\n"
       "note: line 25: cmdGo_Click handles the control array cmdGo but has no Index parameter\n"},
      {"names in another letter case; the longest control name before a \"_\" wins", kForm,
       "Private Sub FORM_load()\nEnd Sub\nPrivate Sub TXT_NAME_Change()\nEnd Sub\n"
       "Private Sub txt_Change()\nEnd Sub\nPrivate Sub txt_Name_Ex_Change()\nEnd Sub",
       "Main: FORM_load@25[load]\nfraOuter: -\nfraInner: -\nchkAll: -\ncmdGo(0): -\ncmdGo(1): -\n"
       "txt_Name: TXT_NAME_Change@27[Change] txt_Name_Ex_Change@31[Ex_Change]\n"
       "txt: txt_Change@29[Change]\nmnuFile: -\nmnuOpen: -\n"},
      {"owners with \"_\" in their names: the longest wins whatever it is; of one name in "
       "two letter cases the control before the variable",
       "Begin VB.Form Main\r\n   Begin VB.CommandButton a\r\n   End\r\n"
       "   Begin VB.CommandButton a_b\r\n   End\r\n   Begin VB.CommandButton A_B_c\r\n   End\r\n"
       "   Begin VB.Timer tmr\r\n   End\r\n   Begin VB.TextBox x\r\n   End\r\nEnd\r\n",
       "Implements Lib.x_If\nPrivate WithEvents TMR As CTimer\nPrivate WithEvents X_Y As CTimer\n"
       "Private Sub a_b_c_Click()\nEnd Sub\nPrivate Sub A_b_Click()\nEnd Sub\n"
       "Private Sub tmr_Timer()\nEnd Sub\nPrivate Sub x_y_z_Change()\nEnd Sub\n"
       "Private Sub x_If_Do()\nEnd Sub\nPrivate Sub x_Change()\nEnd Sub",
       "Main: -\na: -\na_b: A_b_Click@20[Click]\nA_B_c: a_b_c_Click@18[Click]\n"
       "tmr: tmr_Timer@22[Timer]\nx: x_Change@28[Change]\nvar TMR: -\n"
       "var X_Y: x_y_z_Change@24[z_Change]\n"},
      {"orphans: a deleted control, the form's own name; Functions, interfaces and plain "
       "names are no handlers", kForm,
       "Implements Lib.IShape\nPrivate Sub cmdOld_Click()\nEnd Sub\nPrivate Sub Main_Load()\nEnd Sub\n"
       "Private Function chkAll_Click()\nEnd Function\nPrivate Sub IShape_Draw()\nEnd Sub\n"
       "Private Sub Refresh()\nEnd Sub\nPrivate Sub Trailing_()\nEnd Sub",
       "Main: -\nfraOuter: -\nfraInner: -\nchkAll: -\ncmdGo(0): -\ncmdGo(1): -\ntxt_Name: -\n"
       "txt: -\nmnuFile: -\nmnuOpen: -\norphan: cmdOld_Click[Click]\norphan: Main_Load[Load]\n"},
      {"an owner is followed by \"_\": cmdSave_Click is no handler of cmd; the longest owner "
       "wins where it comes later in the tree",
       "Begin VB.Form Main\r\n   Begin VB.CommandButton cmd\r\n   End\r\n"
       "   Begin VB.CommandButton cmd_Ok\r\n   End\r\nEnd\r\n",
       "Private Sub cmdSave_Click()\nEnd Sub\nPrivate Sub cmd_Ok_Click()\nEnd Sub\n"
       "Private Sub cmd_Click()\nEnd Sub",
       "Main: -\ncmd: cmd_Click@13[Click]\ncmd_Ok: cmd_Ok_Click@11[Click]\norphan: cmdSave_Click[Click]\n"},
      {"a WithEvents variable and its handler; one with none; a plain variable owns nothing",
       "Begin VB.Form Main\r\nEnd\r\n",
       "Private WithEvents mConn As ADODB.Connection\nDim WithEvents mTimer As CTimer\n"
       "Dim mPlain As CTimer\nPrivate Sub mConn_WillConnect(ConnectionString As String)\nEnd Sub\n"
       "Private Sub mPlain_Timer()\nEnd Sub",
       "Main: -\nvar mConn: mConn_WillConnect@8[WillConnect]\nvar mTimer: -\n"
       "orphan: mPlain_Timer[Timer]\n"},
      {"a user control's own handlers; Form_ is no handler there",
       "Begin VB.UserControl Gauge\r\n   Begin VB.Shape shpBar\r\n   End\r\nEnd\r\n",
       "Private Sub UserControl_Resize()\nEnd Sub\nPrivate Sub Form_Load()\nEnd Sub",
       "Gauge: UserControl_Resize@7[Resize]\nshpBar: -\norphan: Form_Load[Load]\n"},
      {"an MDI form, a property page and a user document",
       "Begin VB.MDIForm Frame\r\nEnd\r\n",
       "Private Sub MDIForm_Load()\nEnd Sub", "Frame: MDIForm_Load@5[Load]\n"},
      {"a property page", "Begin VB.PropertyPage Page\r\nEnd\r\n",
       "Private Sub PropertyPage_ApplyChanges()\nEnd Sub",
       "Page: PropertyPage_ApplyChanges@5[ApplyChanges]\n"},
      {"a user document", "Begin VB.UserDocument Doc\r\nEnd\r\n",
       "Private Sub UserDocument_Show()\nEnd Sub", "Doc: UserDocument_Show@5[Show]\n"},
      {"a designer of another kind: its events are its own, none an orphan",
       "Begin DataReportLib.DataReport Report\r\nEnd\r\n",
       "Private Sub DataReport_Initialize()\nEnd Sub", "unwired\nReport: -\n"},
  };
  // EXPECT rather than ASSERT, so one failing case does not hide the rest; the case's description
  // is printed with the failure.
  for (const Case& c : cases) EXPECT_EQ(wiringOf(c.header, c.code), c.expected) << c.what;
}

// A Sub that matches no owner is an orphan only when a part of its name after a "_" is an
// event name (VB's own, or one the project declares or handles elsewhere) and nothing calls
// it; every other such Sub is an ordinary procedure, on no list.
TEST(Wiring, AnOrphanEndsInAnEventNameAndIsCalledByNothing) {
  // Given in mixed letter case to show that lookup ignores it: data_ready has to match
  // sock_Data_Ready. The rule below keeps only the address of this set, so the set must outlive
  // the rule and all its copies.
  const EventNames projectEvents = {"Progress", "data_ready"};
  // Stands in for a search for callers. Refresh_Change ends in one of VB's own events, so only
  // this answer keeps it off the orphan list. cmdGo_Click is here for the last check, where being
  // called must not cost a control its handler.
  const auto calledSubs = [](const Declaration& d) {
    return equalsNoCase(d.name, "Refresh_Change") || equalsNoCase(d.name, "cmdGo_Click");
  };
  const OrphanRule rule{&projectEvents, calledSubs};
  struct Case {
    const char* what;
    std::string code;
    // Held per case so that one can pass an empty rule. With it mOld_Progress is an ordinary
    // procedure, since Progress is known only through the project's set, while Command2_Click is
    // still an orphan.
    OrphanRule rule;
    std::string expected;  // after the controls, which have no handlers unless said
  } cases[] = {
      {"ordinary procedures with \"_\" in their names",
       "Private Sub Limpa_Tela_NF()\nEnd Sub\nPublic Sub MonochromeConvert_Central()\nEnd Sub\n"
       "Private Sub Trailing_()\nEnd Sub", rule, ""},
      {"a handler whose control is gone, in any letter case",
       "Private Sub Command2_Click()\nEnd Sub\nPrivate Sub COMMAND3_dblclick()\nEnd Sub\n"
       "Private Sub my_Old_Grid_RowColChange()\nEnd Sub", rule,
       "orphan: Command2_Click[Click]\norphan: COMMAND3_dblclick[dblclick]\n"
       "orphan: my_Old_Grid_RowColChange[RowColChange]\n"},
      {"ending in an event name but called from somewhere: ordinary",
       "Private Sub Refresh_Change()\nEnd Sub", rule, ""},
      {"events the project declares or handles elsewhere; the longest part that is one",
       "Private Sub mOld_Progress()\nEnd Sub\nPrivate Sub sock_Data_Ready()\nEnd Sub\n"
       "Private Sub mOld_Tick()\nEnd Sub", rule,
       "orphan: mOld_Progress[Progress]\norphan: sock_Data_Ready[Data_Ready]\n"},
      {"without the project's events, only VB's own count",
       "Private Sub mOld_Progress()\nEnd Sub\nPrivate Sub Command2_Click()\nEnd Sub", {},
       "orphan: Command2_Click[Click]\n"},
  };
  // None of the cases has a Sub for a control of kForm, so this part is the same for all and only
  // the orphan lines differ.
  const std::string controls =
      "Main: -\nfraOuter: -\nfraInner: -\nchkAll: -\ncmdGo(0): -\ncmdGo(1): -\ntxt_Name: -\n"
      "txt: -\nmnuFile: -\nmnuOpen: -\n";
  // The parts after each "_" are tried from the longest: sock_Data_Ready is reported with
  // Data_Ready, not Ready, and my_Old_Grid_RowColChange matches only at RowColChange. mOld_Tick
  // has no part that is a known event and is not listed.
  for (const Case& c : cases) EXPECT_EQ(wiringOf(kForm, c.code, c.rule), controls + c.expected) << c.what;

  // Handlers stay handlers whatever the rule says: of a control array though called, of a
  // WithEvents variable with an event of its class alone.
  EXPECT_EQ(wiringOf("Begin VB.Form Main\r\n   Begin VB.CommandButton cmdGo\r\n      Index = 0\r\n"
                     "   End\r\nEnd\r\n",
                     "Private WithEvents mJob As CJob\nPrivate Sub mJob_Progress(Percent As Long)\nEnd Sub\n"
                     "Private Sub cmdGo_Click(Index As Integer)\nEnd Sub\nPrivate Sub mJob_Done()\nEnd Sub",
                     rule),
            "Main: -\ncmdGo(0): cmdGo_Click@11[Click]+Index\nvar mJob: mJob_Progress@9[Progress] mJob_Done@13[Done]\n");
}

TEST(Wiring, TheHandledEventsAreTheEventPartsOfRealHandlers) {
  // Three kinds of owner, a control from another library, a WithEvents variable and the form
  // itself, plus gone_Closed, which has none. The module is kept in a variable because the wiring
  // is read after this statement ends.
  const Module m = parseModule(
      "VERSION 5.00\r\nBegin VB.Form Main\r\n   Begin MSWinsockLib.Winsock sck\r\n   End\r\nEnd\r\n"
      "Private WithEvents mJob As CJob\r\nPrivate Sub sck_DataArrival(ByVal n As Long)\r\nEnd Sub\r\n"
      "Private Sub mJob_Finished()\r\nEnd Sub\r\nPrivate Sub Form_Load()\r\nEnd Sub\r\n"
      "Private Sub gone_Closed()\r\nEnd Sub\r\n");
  EventNames handled;
  // Adds to the set it is given, which has the type an OrphanRule points to, so events handled in
  // one module can serve to recognise orphans in another. Closed must stay out: a Sub without an
  // owner proves no event.
  addHandledEvents(wire(m), handled);
  EXPECT_EQ(handled, (EventNames{"DataArrival", "Finished", "Load"}));
  EXPECT_TRUE(isIntrinsicEvent("queryunload"));
  EXPECT_FALSE(isIntrinsicEvent("Central"));
}

// A tree deeper than the parser keeps: the controls below the limit are left out with a
// note, and their handlers are neither a shown control's nor orphans.
TEST(Wiring, HandlersOfControlsNestedTooDeepAreNoOrphans) {
  // Main is level 1 and f1 to f99 are levels 2 to 100, so the whole chain is kept. The button then
  // sits at level 101 and the timer inside it at 102, and both are dropped. The closing End lines
  // are gathered apart because they must follow the innermost control.
  std::string header = "Begin VB.Form Main\r\n", expected = "Main: -\n", ends;
  for (int depth = 1; depth < 100; ++depth) {
    header += "Begin VB.Frame f" + std::to_string(depth) + "\r\n";
    expected += "f" + std::to_string(depth) + ": -\n";
    ends += "End\r\n";
  }
  header += "Begin VB.CommandButton cmdDeep\r\nBegin VB.Timer tmrDeeper\r\nEnd\r\nEnd\r\n" + ends + "End\r\n";
  const std::string text = "VERSION 5.00\r\n" + header + "Attribute VB_Name = \"M\"\r\n"
                           "Private Sub cmdDeep_Click()\r\nEnd Sub\r\nPrivate Sub tmrDeeper_Timer()\r\nEnd Sub\r\n"
                           "Private Sub cmdGone_Click()\r\nEnd Sub\r\n";
  const Module m = parseModule(text);
  // cmdDeep_Click and cmdGone_Click look alike, and neither control is in the tree, yet only the
  // second is an orphan: wiring must still know the names of the controls that were dropped.
  EXPECT_EQ(describe(wire(m)), expected + "orphan: cmdGone_Click[Click]\n");
  // ASSERT, because the next line reads the first element. Two controls are dropped but one note
  // is expected, placed at the outer one: the version line, Main and 99 frames come before it,
  // which makes 102.
  ASSERT_EQ(m.problems.size(), 1u);
  EXPECT_EQ(m.problems[0], "line 102: controls nested deeper than 100 levels are left out of the control tree");
}

TEST(Wiring, AModuleWithoutADesignerHasNone) {
  // Click is an event name and cmd has no owner, yet this is no orphan, as there is no control
  // tree it could have lost its control from. The parsed module is already gone after this
  // statement, so only the emptiness of the lists may be checked, with no pointer followed.
  const Wiring w = wire(parseModule("Attribute VB_Name = \"M\"\r\nPrivate Sub cmd_Click()\r\nEnd Sub\r\n"));
  EXPECT_TRUE(w.controls.empty());
  EXPECT_TRUE(w.orphans.empty());
}

}  // namespace
}  // namespace qm::vb
