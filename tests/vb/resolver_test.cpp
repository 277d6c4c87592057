// Go to definition: small projects, and the definition each name of one member's code
// stands for, or none where the answer is not certain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "vb/module_parser.h"
#include "vb/resolver.h"

namespace qm::vb {
namespace {

// One member of a test project. The test keeps these next to the parsed modules because the
// resolver is given the text again, and because the names printed in the results are taken from
// here, not from the symbol table.
struct Source {
  MemberKind kind;
  // The same name as in the text's VB_Name attribute. It is both what the table registers for the
  // member and what appears to the right of the arrow, so the two must be kept equal.
  std::string name;
  // The whole text, header included, so that line numbers in the results count from the top of the
  // file and not from the first line of code.
  std::string text;
};

// The links of member `index` (of the first project), one per line of the result:
// "L<line> <text as written> -> <Member>:<line>", a control as "<Member>:ctl <name>", a
// member of another project with its project's name in front ("Tools/Strings:12"), a
// local or parameter as "local:<line>".
std::string linksOf(const std::vector<std::vector<Source>>& projects, std::size_t index,
                    std::size_t project = 0) {
  // Built anew on each call, so no row can see the definitions of another. The order is fixed:
  // first the projects, then the references between them, then the members, and only then resolve,
  // so that names declared in later members and later projects are known too.
  SymbolTable table;
  // Sized for the projects at once and filled completely before addMember is called, so no Module
  // moves to another address after the table has been given it. It also lives until the function
  // returns, as long as the table is in use.
  std::vector<std::vector<Module>> modules(projects.size());
  for (std::size_t p = 0; p < projects.size(); ++p) {
    // The project's name is P and its index. Texts rely on that: "As P1.Strings" names a class of
    // the second project, and "Begin P0.Gauge Gauge1" a control whose type is in the first.
    table.addProject("P" + std::to_string(p));
    // What the parser notes as problems is not checked here. A slip in a row's text therefore
    // shows up only as a difference in the links.
    for (const Source& s : projects[p]) modules[p].push_back(parseModule(s.text));
  }
  // Every project sees the ones after it.
  for (std::size_t p = 0; p + 1 < projects.size(); ++p)
    table.addReference(static_cast<int>(p), static_cast<int>(p + 1));
  // Members are added in the order of the lists, with m as their index. The printing below depends
  // on this: it takes d.member back to projects[...][...] to find the name, so skipping or sorting
  // members here would print wrong names.
  for (std::size_t p = 0; p < projects.size(); ++p)
    for (std::size_t m = 0; m < projects[p].size(); ++m)
      table.addMember(static_cast<int>(p), static_cast<int>(m), projects[p][m].kind,
                      projects[p][m].name, modules[p][m]);

  const std::string& text = projects[project][index].text;
  // Split with the parser module's own function, so a line number from a link picks the same line
  // that the parser counted, whatever the line ends.
  const std::vector<LineSpan> lines = splitLines(text);
  std::string out;
  // The text passed must be the one parsed for this member. Links are printed in the order they
  // come, without sorting, so the expected strings also fix that order: by line, and from left to
  // right within one.
  for (const Link& l : table.resolve(static_cast<int>(project), static_cast<int>(index), text)) {
    // Link lines count from 1 and the vector from 0, hence the minus one.
    const LineSpan& span = lines[static_cast<std::size_t>(l.line - 1)];
    // Cuts the name out of the source by position instead of printing a stored name, which checks
    // column and length and keeps the letter case in use. In "    Call Clamp: Helper" the name
    // Clamp has column 9 and length 5; a column counted from 1 would print "lamp:".
    out += "L" + std::to_string(l.line) + " " +
           text.substr(span.start + static_cast<std::size_t>(l.column),
                       static_cast<std::size_t>(l.length)) +
           " -> ";
    // Must come before the lookup below: a local is described by its targetLine alone, and its
    // line is always in the member being resolved, so no member name is printed.
    if (l.isLocal()) {
      out += "local:" + std::to_string(l.targetLine) + "\n";
      continue;
    }
    // The index counts through one list shared by the projects, so the definition itself has to
    // say which project and member it belongs to.
    const Definition& d = table.definitions()[static_cast<std::size_t>(l.definition)];
    // The prefix appears only when the link leaves the project being resolved: "P1/Strings:7" seen
    // from P0, but plain "Helpers:4" for a target in P0 itself.
    if (d.project != static_cast<int>(project)) out += "P" + std::to_string(d.project) + "/";
    out += projects[static_cast<std::size_t>(d.project)][static_cast<std::size_t>(d.member)].name;
    // A control is shown by name because the elements of a control array share one. Text1(0) and
    // Text1(1) stand on two Begin lines, yet a link to either reads "Main:ctl Text1".
    if (d.what == Definition::What::Control) {
      out += ":ctl " + d.name;
    } else {
      out += ":" + std::to_string(d.line);
    }
    out += "\n";
  }
  return out;
}

// Ends each line, the last included, with CR LF. The rows therefore also check that two-byte line
// ends do not shift the columns or the line numbers of the links.
std::string lines(std::initializer_list<const char*> ls) {
  std::string s;
  for (const char* l : ls) s += std::string(l) + "\r\n";
  return s;
}

// The globals most rows play against: two procedures, a variable of a class, an enum and a
// variable called count. Expected strings name its lines by number, such as Helpers:11 for count,
// so new lines belong at the end. gAccount has a usable type only in projects that also include
// kAccount; without it, "With gAccount: .Deposit 1" links gAccount but not Deposit. It has to
// stand above kCases, which copies it while both are initialized in order of definition.
const Source kHelpers{MemberKind::Module, "Helpers",
                      lines({"Attribute VB_Name = \"Helpers\"",   // 1
                             "Public Function Clamp(ByVal v As Long) As Long",  // 2
                             "End Function",                        // 3
                             "Public Sub Helper()",                 // 4
                             "End Sub",                             // 5
                             "Public gAccount As Account",          // 6
                             "Public Enum EntryKind",               // 7
                             "    ekDeposit = 1",                   // 8
                             "    ekWithdrawal",                    // 9
                             "End Enum",                            // 10
                             "Public count As Long"})};             // 11

const Source kOtherHelpers{MemberKind::Module, "Other",
                           lines({"Attribute VB_Name = \"Other\"",  // 1
                                  "Public Sub Helper()",             // 2
                                  "End Sub"})};                      // 3

const Source kAccount{MemberKind::Class, "Account",
                      lines({"VERSION 1.0 CLASS",                     // 1
                             "BEGIN",                                 // 2
                             "  MultiUse = -1  'True",                // 3
                             "END",                                   // 4
                             "Attribute VB_Name = \"Account\"",       // 5
                             "Attribute VB_Exposed = True",           // 6
                             "Public Event Changed(ByVal count As Long)",  // 7
                             "Private mBalance As Currency",          // 8
                             "Public Property Get Balance() As Currency",  // 9
                             "    Balance = mBalance",                // 10
                             "End Property",                          // 11
                             "Public Property Let Balance(ByVal v As Currency)",  // 12
                             "    mBalance = v",                      // 13
                             "    RaiseEvent Changed(1)",             // 14
                             "End Property",                          // 15
                             "Public Sub Deposit(ByVal amount As Currency)",  // 16
                             "    Balance = Balance + amount",        // 17
                             "    Me.Secret: Me.Deposit 1: Me.Caption = 2",  // 18
                             "End Sub",                               // 19
                             "Private Sub Secret()",                  // 20
                             "End Sub"})};                            // 21

// A project and the complete list of links expected from it. Since the whole string is compared, a
// link too many fails as surely as one missing.
struct Case {
  // The rule the row shows; it is printed on failure, where the generated test name gives only a
  // number.
  const char* what;
  // The order matters: only the last member is resolved, and those before it just supply
  // definitions. At least one is needed, as the test subtracts one from the size.
  std::vector<Source> project;
  std::string expected;  // the links of the project's last member
};

// Holds no state; it exists to let one test body run once for each row.
class ResolverCases : public ::testing::TestWithParam<Case> {};

// A separate test for each row, so one that fails does not keep the others from running.
TEST_P(ResolverCases, LinksEachNameToItsDefinitionOrToNothing) {
  const Case& c = GetParam();
  // The inner braces wrap the row's members into a list of one project, P0. With a single project
  // there are no references, and no expected string of the table has a project prefix.
  EXPECT_EQ(linksOf({c.project}, c.project.size() - 1), c.expected) << c.what;
}

const Case kCases[] = {
    {"own declarations before the globals; the same name twice among the globals is no link",
     {kHelpers, kOtherHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",  // 1
              "Private Sub Clamp()",           // 2
              "End Sub",                       // 3
              "Sub Go()",                      // 4
              "    Call Clamp: Helper",        // 5
              "    Helpers.Helper: Other.Helper: Nobody.Helper",  // 6
              "    CLAMP",                     // 7
              "End Sub"})}},
     "L5 Clamp -> Mine:2\nL6 Helpers -> Helpers:1\nL6 Helper -> Helpers:4\n"
     "L6 Other -> Other:1\nL6 Helper -> Other:2\nL7 CLAMP -> Mine:2\n"},
    {"parameters and locals hide everything, also before their Dim; a Function's own name is "
     "its value",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",               // 1
              "Function Go(ByVal Helper As Long) As Long",  // 2
              "    Helper = count + Clamp(1)",              // 3
              "    Go = Clamp",                             // 4
              "    Dim Clamp As Long",                      // 5
              "End Function",                               // 6
              "Sub Other()",                                // 7
              "    Call Helper: count = Go(1)",             // 8
              "End Sub"})}},
     "L3 Helper -> local:2\nL3 count -> Helpers:11\nL3 Clamp -> local:5\nL4 Clamp -> local:5\n"
     "L8 Helper -> Helpers:4\nL8 count -> Helpers:11\nL8 Go -> Mine:2\n"},
    {"Me reaches the member's public declarations; a property written is its Let, read its Get",
     {kAccount},
     "L10 mBalance -> Account:8\nL13 mBalance -> Account:8\nL13 v -> local:12\nL14 Changed -> Account:7\n"
     "L17 Balance -> Account:12\nL17 Balance -> Account:9\nL17 amount -> local:16\n"
     "L18 Deposit -> Account:16\n"},
    {"v.Name for variables and parameters As [New] a class, in the procedure, the module or a "
     "public module; a WithEvents variable; arrays through their parentheses",
     {kHelpers, kAccount,
      {MemberKind::Form, "Main",
       lines({"VERSION 5.00",                                  // 1
              "Begin VB.Form Main",                            // 2
              "End",                                           // 3
              "Attribute VB_Name = \"Main\"",                  // 4
              "Private WithEvents mAcct As Account",           // 5
              "Private mList(3) As Account",                   // 6
              "Sub Go(ByVal p As Account, q As Long)",         // 7
              "    Dim a As New Account",                      // 8
              "    a.Deposit 1: p.Balance = 2: q.Deposit",     // 9
              "    mAcct.Deposit 1: gAccount.Deposit 2",       // 10
              "    mList(1).Deposit 3: Helper.Deposit",        // 11
              "End Sub",                                       // 12
              "Private Sub mAcct_Changed(ByVal count As Long)",  // 13
              "End Sub"})}},
     "L5 Account -> Account:5\nL6 Account -> Account:5\nL7 Account -> Account:5\n"
     "L8 Account -> Account:5\nL9 a -> local:8\nL9 Deposit -> Account:16\nL9 p -> local:7\n"
     "L9 Balance -> Account:12\nL9 q -> local:7\n"
     "L10 mAcct -> Main:5\nL10 Deposit -> Account:16\nL10 gAccount -> Helpers:6\n"
     "L10 Deposit -> Account:16\nL11 mList -> Main:6\nL11 Deposit -> Account:16\n"
     "L11 Helper -> Helpers:4\n"},
    {"locals in any letter case, also before their Dim; of two of one name the first declared "
     "gives the type, and the name links nowhere",
     {kHelpers, kAccount,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",        // 1
              "Sub Go(ByVal acct As Account)",       // 2
              "    ACCT.Deposit 1: HELPER = 1",      // 3
              "    Dim Acct As Long, helper",        // 4
              "End Sub"})}},
     "L2 Account -> Account:5\nL3 Deposit -> Account:16\nL3 HELPER -> local:4\n"},
    {"controls of the form, control arrays by their name, and Form.Control from another member",
     {{MemberKind::Form, "Main",
       lines({"VERSION 5.00",                 // 1
              "Begin VB.Form Main",           // 2
              "   Begin VB.TextBox Text1",    // 3
              "      Index = 0",              // 4
              "   End",                       // 5
              "   Begin VB.TextBox Text1",    // 6
              "      Index = 1",              // 7
              "   End",                       // 8
              "   Begin VB.Frame fra",        // 9
              "      Begin VB.CommandButton cmdGo",  // 10
              "      End",                    // 11
              "   End",                       // 12
              "End",                          // 13
              "Attribute VB_Name = \"Main\"",  // 14
              "Private Sub cmdGo_Click()",    // 15
              "    Text1(1).Text = cmdGo.Caption: Me.Text1(0).Text = \"\"",  // 16
              "End Sub"})},
      {MemberKind::Module, "Mod",
       lines({"Attribute VB_Name = \"Mod\"",                   // 1
              "Sub Go()",                                      // 2
              "    Main.Text1(0).Text = Main.fra.Caption: Text1.Text = 1",  // 3
              "End Sub"})}},
     "L3 Main -> Main:14\nL3 Text1 -> Main:ctl Text1\nL3 Main -> Main:14\n"
     "L3 fra -> Main:ctl fra\n"},
    {"names inside strings and comments, labels, named arguments, With blocks and the "
     "parameters of a Declare are never linked",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",                                    // 1
              "Private Declare Function Beep Lib \"k\" (ByVal count As Long) As Long",  // 2
              "Sub Go()",                                                        // 3
              "    x = \"Helper\" & Clamp(1) ' Helper and Clamp",                  // 4
              "    Rem Helper",                                                   // 5
              "    GoTo Helper",                                                  // 6
              "Helper:",                                                          // 7
              "    Run Helper:=1",                                                // 8
              "    With gAccount: .Deposit 1: End With",                         // 9
              "    #If Helper Then",                                              // 10
              "    #End If",                                                      // 11
              "    ' a comment that goes on _",                                   // 12
              "      Helper",                                                     // 13
              "End Sub"})}},
     "L4 Clamp -> Helpers:2\nL9 gAccount -> Helpers:6\n"},
    {"a statement continued with \" _\" is one statement across its lines",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",         // 1
              "Sub Go(ByVal a As Long, _",            // 2
              "       ByVal Clamp As Long)",          // 3
              "    Call Helpers. _",                  // 4
              "        Helper(Clamp, _",              // 5
              "               count)",                // 6
              "End Sub"})}},
     "L4 Helpers -> Helpers:1\nL5 Helper -> Helpers:4\nL5 Clamp -> local:3\nL6 count -> Helpers:11\n"},
    {"public enums and their members are global; Enum.Member; a Type's fields are names",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",             // 1
              "Private Type Entry",                       // 2
              "    Helper As EntryKind",                  // 3
              "End Type",                                 // 4
              "Sub Go(ByVal k As EntryKind)",             // 5
              "    k = ekDeposit Or EntryKind.ekWithdrawal",  // 6
              "End Sub"})}},
     "L3 EntryKind -> Helpers:7\nL5 EntryKind -> Helpers:7\nL6 k -> local:5\nL6 ekDeposit -> Helpers:8\n"
     "L6 EntryKind -> Helpers:7\nL6 ekWithdrawal -> Helpers:9\n"},
    {"a control of a user control's type leads to its members; Implements names a class; a "
     "name declared twice in the member is no link",
     {kAccount,
      {MemberKind::UserControl, "Gauge",
       lines({"VERSION 5.00",                         // 1
              "Begin VB.UserControl Gauge",           // 2
              "End",                                  // 3
              "Attribute VB_Name = \"Gauge\"",       // 4
              "Public Property Get Value() As Long",  // 5
              "End Property"})},
      {MemberKind::Form, "Main",
       lines({"VERSION 5.00",                          // 1
              "Begin VB.Form Main",                    // 2
              "   Begin P0.Gauge Gauge1",              // 3
              "   End",                                // 4
              "End",                                   // 5
              "Attribute VB_Name = \"Main\"",         // 6
              "Implements Account",                    // 7
              "Private Const Twice = 1",               // 8
              "Private Sub Twice()",                   // 9
              "End Sub",                               // 10
              "Sub Go()",                              // 11
              "    Call Twice: x = Gauge1.Value: y = Gauge1.Caption",  // 12
              "End Sub"})}},
     "L7 Account -> Account:5\nL12 Gauge1 -> Main:ctl Gauge1\nL12 Value -> Gauge:5\n"
     "L12 Gauge1 -> Main:ctl Gauge1\n"},
    {"a name that two private enums of one member declare is no link; Enum.Name links to "
     "each one's own",
     {{MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",                  // 1
              "Private Enum Colour",                           // 2
              "    Red",                                       // 3
              "    Both",                                      // 4
              "End Enum",                                      // 5
              "Private Enum Mood",                             // 6
              "    Calm",                                      // 7
              "    Both",                                      // 8
              "End Enum",                                      // 9
              "Sub Go()",                                      // 10
              "    x = Both + Red + Calm",                     // 11
              "    y = Colour.Both + Mood.Both + Mood.Red",    // 12
              "End Sub"})}},
     "L11 Red -> Mine:3\nL11 Calm -> Mine:7\nL12 Colour -> Mine:2\nL12 Both -> Mine:4\n"
     "L12 Mood -> Mine:6\nL12 Both -> Mine:8\nL12 Mood -> Mine:6\n"},
    {"two public enums of two modules with a member of one name: E.Name links to each one's "
     "own, the bare name to neither",
     {{MemberKind::Module, "One",
       lines({"Attribute VB_Name = \"One\"", "Public Enum E1", "    Only1", "    Only2", "End Enum"})},
      {MemberKind::Module, "Two", lines({"Attribute VB_Name = \"Two\"", "Public Enum E2", "    Only2", "End Enum"})},
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",                     // 1
              "Sub Go()",                                         // 2
              "    x = E1.Only2 + E2.Only2 + Only2 + Only1",      // 3
              "End Sub"})}},
     "L3 E1 -> One:2\nL3 Only2 -> One:4\nL3 E2 -> Two:2\nL3 Only2 -> Two:3\nL3 Only1 -> One:3\n"},
    {"a Static local hides the module's variable of its name in its procedure only",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",          // 1
              "Sub Go()",                              // 2
              "    Static count As Long, last",        // 3
              "    count = count + 1: Helper",         // 4
              "End Sub",                               // 5
              "Sub Other()",                           // 6
              "    count = 2",                         // 7
              "End Sub"})}},
     "L4 count -> local:3\nL4 count -> local:3\nL4 Helper -> Helpers:4\nL7 count -> Helpers:11\n"},
    {"a With block after a blank line: its object links, its \".Name\"s too, indented or not",
     {kHelpers, kAccount,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",  // 1
              "Sub Go()",                      // 2
              "    Dim a As Account",          // 3
              "",                              // 4
              "    With gAccount",             // 5
              "        .Deposit 1: Helper",    // 6
              "",                              // 7
              ".Deposit 2",                    // 8
              "    End With",                  // 9
              "",                              // 10
              "With a: .Deposit 3: End With",  // 11
              "End Sub"})}},
     "L3 Account -> Account:5\nL5 gAccount -> Helpers:6\nL6 Deposit -> Account:16\nL6 Helper -> Helpers:4\n"
     "L8 Deposit -> Account:16\nL11 a -> local:3\nL11 Deposit -> Account:16\n"},
    {"a declaration's own name on its header line is no link, though a global has that name "
     "too; its uses elsewhere are",
     {kHelpers, kAccount,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",                       // 1
              "Private mCount As Long, mAcct As Account",           // 2
              "Public Const Limit = 10",                            // 3
              "Public Sub Helper()",                                // 4
              "End Sub",                                            // 5
              "Private Function Clamp(ByVal v As Long) As Long",    // 6
              "End Function",                                       // 7
              "Public Property Get Value() As Long",                // 8
              "End Property",                                       // 9
              "Public Property Let Value(ByVal v As Long)",         // 10
              "End Property",                                       // 11
              "Private Declare Function Beep Lib \"k\" () As Long",  // 12
              "Public Event Done()",                                // 13
              "Sub Go()",                                           // 14
              "    mCount = Clamp(Limit): Helper: Value = Beep",    // 15
              "End Sub"})}},
     "L2 Account -> Account:5\nL15 mCount -> Mine:2\nL15 Clamp -> Mine:6\nL15 Limit -> Mine:3\n"
     "L15 Helper -> Mine:4\nL15 Value -> Mine:10\nL15 Beep -> Mine:12\n"},
    {"a comment continued with \" _\" takes the next line; one that ends in \"name_\" does not",
     {kHelpers,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",  // 1
              "' about Helper _",              // 2
              "Helper",                        // 3
              "Sub Go()",                      // 4
              "    ' goes on _",               // 5
              "    Helper",                    // 6
              "    ' ends in Helper_",         // 7
              "    Helper",                    // 8
              "    x = 1 ' on _",              // 9
              "    Clamp 1",                   // 10
              "    x = 2 ' ends in x_",        // 11
              "    Clamp 2",                   // 12
              "    ' and a line of no name _",  // 13
              "    x = 3",                     // 14
              "    Helper",                    // 15
              "End Sub"})}},
     "L8 Helper -> Helpers:4\nL12 Clamp -> Helpers:2\nL15 Helper -> Helpers:4\n"},
    {"fields of Types through a variable, a parameter, a local, an array element, a function "
     "and a nested Type; none through an Object or a type nothing declares",
     {{MemberKind::Module, "Shapes",
       lines({"Attribute VB_Name = \"Shapes\"",              // 1
              "Private Type TInner",                         // 2
              "    Depth As Long",                           // 3
              "End Type",                                    // 4
              "Public Type TPoint",                          // 5
              "    X As Long",                               // 6
              "    sUB As Long",                             // 7
              "    Inner As TInner",                         // 8
              "End Type",                                    // 9
              "Private pts(3) As TPoint",                    // 10
              "Private m_Obj As Object, m_Odd As TMissing",  // 11
              "Public Function GetPoint() As TPoint",        // 12
              "End Function",                                // 13
              "Sub Go(p As TPoint)",                         // 14
              "    Dim q As TPoint",                         // 15
              "    q.X = pts(1).X + p.sUB + GetPoint().X",   // 16
              "    q.Inner.Depth = m_Obj.X + m_Odd.X + X",   // 17
              "End Sub"})}},
     "L8 TInner -> Shapes:2\nL10 TPoint -> Shapes:5\nL12 TPoint -> Shapes:5\nL14 TPoint -> Shapes:5\n"
     "L15 TPoint -> Shapes:5\nL16 q -> local:15\nL16 X -> Shapes:6\nL16 pts -> Shapes:10\n"
     "L16 X -> Shapes:6\nL16 p -> local:14\nL16 sUB -> Shapes:7\nL16 GetPoint -> Shapes:12\n"
     "L16 X -> Shapes:6\nL17 q -> local:15\nL17 Inner -> Shapes:8\nL17 Depth -> Shapes:3\n"
     "L17 m_Obj -> Shapes:11\nL17 m_Odd -> Shapes:11\n"},
    {"a With block's \".Name\"s, the innermost first, \"With New\", inside brackets; none for "
     "a With of an Object",
     {kHelpers, kAccount,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",             // 1
              "Private Type TRect",                       // 2
              "    Left As Long",                         // 3
              "End Type",                                 // 4
              "Sub Go(r As TRect, o As Object)",          // 5
              "    With r",                               // 6
              "        .Left = 1",                        // 7
              "        With gAccount",                    // 8
              "            .Deposit .Left",               // 9
              "        End With",                         // 10
              "        .Left = 2",                        // 11
              "    End With",                             // 12
              "    With o",                               // 13
              "        .Left = 3",                        // 14
              "    End With",                             // 15
              "    With New Account",                     // 16
              "        .Deposit 1",                       // 17
              "    End With",                             // 18
              "    With r: Clamp (.Left): End With",      // 19
              "End Sub"})}},
     "L5 TRect -> Mine:2\nL6 r -> local:5\nL7 Left -> Mine:3\nL8 gAccount -> Helpers:6\n"
     "L9 Deposit -> Account:16\nL11 Left -> Mine:3\nL13 o -> local:5\nL16 Account -> Account:5\n"
     "L17 Deposit -> Account:16\nL19 r -> local:5\nL19 Clamp -> Helpers:2\nL19 Left -> Mine:3\n"},
    {"after an #Else the Withs of both branches are open: no \".Name\" links from there on",
     {kHelpers, kAccount,
      {MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",  // 1
              "Sub Go(o As Object)",           // 2
              "    With gAccount",             // 3
              "        .Deposit 1",            // 4
              "#If Win32 Then",                // 5
              "        With o",                // 6
              "#Else",                         // 7
              "        With gAccount",         // 8
              "#End If",                       // 9
              "            .Deposit 2",        // 10
              "        End With",              // 11
              "        .Deposit 3",            // 12
              "    End With",                  // 13
              "End Sub"})}},
     "L3 gAccount -> Helpers:6\nL4 Deposit -> Account:16\nL6 o -> local:2\nL8 gAccount -> Helpers:6\n"},
    {"a property read is its Get, written its Let, after Set its Set, in one-line Ifs too; a "
     "property of one accessor is that one; a write of a property without a Let links nowhere",
     {{MemberKind::Class, "Meter",
       lines({"Attribute VB_Name = \"Meter\"",                          // 1
              "Public Property Get Value() As Long",                    // 2
              "End Property",                                           // 3
              "Public Property Let Value(ByVal v As Long)",             // 4
              "End Property",                                           // 5
              "Public Property Set Target(ByVal o As Object)",          // 6
              "End Property",                                           // 7
              "Public Property Get Target() As Object",                 // 8
              "End Property",                                           // 9
              "Public Property Let Only(ByVal v As Long)",              // 10
              "End Property",                                           // 11
              "Sub Touch()",                                            // 12
              "    Value = Value + 1: Me.Value = 2",                    // 13
              "    Set Me.Target = Nothing: Only = Value",              // 14
              "    If Value > 1 Then Value = 0 Else Me.Only = 1",       // 15
              "End Sub"})},
      {MemberKind::Module, "User",
       lines({"Attribute VB_Name = \"User\"",          // 1
              "Sub Go(m As Meter)",                    // 2
              "    m.Value = m.Value",                 // 3
              "    Set m.Target = m.Target: x = m.Only",  // 4
              "    m.Target = Nothing",                // 5
              "End Sub"})}},
     "L2 Meter -> Meter:1\nL3 m -> local:2\nL3 Value -> Meter:4\nL3 m -> local:2\nL3 Value -> Meter:2\n"
     "L4 m -> local:2\nL4 Target -> Meter:6\nL4 m -> local:2\nL4 Target -> Meter:8\nL4 m -> local:2\n"
     "L4 Only -> Meter:10\nL5 m -> local:2\n"},
    {"the code of #If False and #If 0 declares nothing and links nothing; its #Else is code",
     {{MemberKind::Module, "Kinds",
       lines({"Attribute VB_Name = \"Kinds\"",          // 1
              "Public Enum Color",                      // 2
              "    Red = 1",                            // 3
              "    Green",                              // 4
              "End Enum",                               // 5
              "#If False Then",                         // 6
              "Const Red = 0, Green = 0",               // 7
              "Sub Phantom()",                          // 8
              "End Sub",                                // 9
              "#Else",                                  // 10
              "Private Const Live = 1",                 // 11
              "#End If",                                // 12
              "Sub Go()",                               // 13
              "    x = Red + Green + Live + Phantom",   // 14
              "#If 0 Then",                             // 15
              "    x = Red",                            // 16
              "#End If",                                // 17
              "End Sub"})}},
     "L14 Red -> Kinds:3\nL14 Green -> Kinds:4\nL14 Live -> Kinds:11\n"},
    {"a ReDim of a name nothing declares is a local, of the module's array a use; a Static local",
     {{MemberKind::Module, "Mine",
       lines({"Attribute VB_Name = \"Mine\"",       // 1
              "Private arr() As Long",              // 2
              "Sub Go()",                           // 3
              "    ReDim arr(3): ReDim fresh(2)",   // 4
              "    Static n As Long",               // 5
              "    n = fresh(1) + arr(1)",          // 6
              "    Dim d: Dim d",                   // 7
              "    d = 1",                          // 8
              "End Sub"})}},
     "L4 arr -> Mine:2\nL6 n -> local:5\nL6 fresh -> local:4\nL6 arr -> Mine:2\n"},
};

// Makes one test of each row, named by its position, such as
// Table/ResolverCases.LinksEachNameToItsDefinitionOrToNothing/0 for the first. A row put in the
// middle therefore renumbers those after it; a filter that picks a row by number has to follow.
INSTANTIATE_TEST_SUITE_P(Table, ResolverCases, ::testing::ValuesIn(kCases));

// Two projects, the first referring to the second. It checks three things: exposed classes are
// reached across the reference, with or without the project's name in front; a class that is not
// exposed is not; and a name found in the own project is not looked for further.
TEST(Resolver, ReachesThePublicNamesOfAReferencedProjectAfterItsOwn) {
  const Source tools{MemberKind::Class, "Strings",
                     lines({"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END",
                            "Attribute VB_Name = \"Strings\"",          // 5
                            "Attribute VB_Exposed = True",              // 6
                            "Public Function Repeat(ByVal s As String) As String",  // 7
                            "End Function"})};
  // VB_Exposed is False, so "h As Hidden" finds no class. The type stays unknown, and h.Go gets no
  // link even though Go is public here.
  const Source hidden{MemberKind::Class, "Hidden",
                      lines({"Attribute VB_Name = \"Hidden\"", "Attribute VB_Exposed = False",
                             "Public Sub Go()", "End Sub"})};
  // Has a public Helper like kHelpers in the first project. If both projects were searched as one,
  // the name would have two candidates and link nowhere; the expected link to Helpers:4 shows that
  // the own project is searched first.
  const Source toolsModule{MemberKind::Module, "Shared",
                           lines({"Attribute VB_Name = \"Shared\"", "Public Sub Helper()", "End Sub"})};
  const Source user{MemberKind::Module, "User",
                    lines({"Attribute VB_Name = \"User\"",                  // 1
                           "Sub Go()",                                      // 2
                           "    Dim s As New Strings, h As Hidden, t As P1.Strings",  // 3
                           "    s.Repeat \"x\": t.Repeat \"y\": h.Go: Helper",  // 4
                           "End Sub"})};
  EXPECT_EQ(linksOf({{kHelpers, user}, {tools, hidden, toolsModule}}, 1),
            "L3 Strings -> P1/Strings:5\nL3 Strings -> P1/Strings:5\nL4 s -> local:3\n"
            "L4 Repeat -> P1/Strings:7\nL4 t -> local:3\nL4 Repeat -> P1/Strings:7\nL4 h -> local:3\n"
            "L4 Helper -> Helpers:4\n");
}

// The names a CallByName string gives: a literal second argument alone, wherever the call
// stands and however its first argument is written.
TEST(CallByNameTargets, TakesTheLiteralSecondArgumentOnly) {
  // The comma inside GetObj(a, b) must not count as the end of the first argument, or Total would
  // be missed. A literal that is only the start of an expression, "Say" & n, gives no name, since
  // the full name is known only at run time. A call inside a comment or a string is no call, and
  // an unclosed string gives nothing.
  const struct {
    const char* text;
    // In sorted order, because the result is sorted before it is compared.
    std::vector<std::string> names;
  } cases[] = {
      {"CallByName obj, \"Refresh\", VbMethod\r\n", {"Refresh"}},
      {"x = CALLBYNAME(GetObj(a, b), \"Total\", VbGet)\r\n", {"Total"}},
      {"Call CallByName(Me, _\r\n    \"Apply\", VbMethod)\r\n", {"Apply"}},
      {"CallByName obj, name, VbMethod\r\n", {}},
      {"CallByName obj, \"Say\" & n, VbMethod\r\n", {}},
      {"' CallByName obj, \"Nope\", VbMethod\r\nMsgBox \"CallByName x, \"\"No\"\"\"\r\n", {}},
      {"If a Then CallByName o, \"One\", VbLet, 1: CallByName o, \"Two\", VbMethod\r\n", {"One", "Two"}},
      {"CallByName obj, \"Unclosed\r\n", {}},
  };
  for (const auto& c : cases) {
    // New for each case, as the function adds to the set it is given and names would otherwise
    // carry over. Hash and equality both ignore letter case and must go together: names that
    // compare equal need equal hashes to be found.
    std::unordered_set<std::string, NoCaseHash, NoCaseEqual> found;
    addCallByNameTargets(c.text, found);
    // An unordered set has no fixed order, so its names are copied and sorted; without this the
    // row with One and Two could fail by chance.
    std::vector<std::string> names(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names) << c.text;
  }
}

}  // namespace
}  // namespace qm::vb
