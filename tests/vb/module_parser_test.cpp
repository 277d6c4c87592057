/*
 * Feeds small module texts to parseModule and compares the returned Module with values worked out
 * by hand: declarations, header, control tree, attributes, comments, dead code and problems.
 * Single declarations go through a table; headers, documentation, conditional code and broken
 * input have tests of their own. The last test calls splitLines directly too, then parses very
 * long input. Expected line numbers count from 1 in the literal text, so adding or removing a line
 * in an input shifts the numbers expected below it. No state passes from one test to the next.
 */
#include "vb/module_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qm::vb {
namespace {

using test::joinLines;

// One row of the table: a text that must give exactly one declaration, then the values expected of
// it. The defaults let a row stop early: the Event row ends after its signature and so expects no
// type, no library and a last line of 1.
struct DeclCase {
  const char* text;  // lines of a module, LF-ended
  DeclKind kind;
  // None stands for a header with no scope word, as in "Sub Main()"; the parser reports what is
  // written, not the scope VB would then assume.
  Scope scope;
  // The name as written, a type suffix included: "Friend Function Name$()" gives "Name$", and its
  // asType stays empty.
  const char* name;
  // The header without its trailing comment. Spaces inside a line are kept, as in "Dim   a  As New
  // Collection", but the parts of a continued header are joined by one space.
  const char* signature;
  // What follows As, without New: "As New Collection" gives "Collection", while a fixed length
  // stays part of the type, "String * 20".
  const char* asType = "";
  // True for the word Static on the header itself. The second Sub Count has Static variables in
  // its body and still expects false.
  bool isStatic = false;
  bool withEvents = false;
  const char* lib = "";
  const char* alias = "";
  // The line that closes the block, or the header's own line when there is no block: 4 for Type
  // Point, whose End Type is the fourth line.
  int lastLine = 1;
};

const DeclCase kDeclarations[] = {
    {"Sub Main()\nEnd Sub\n", DeclKind::Sub, Scope::None, "Main", "Sub Main()", "", false, false,
     "", "", 2},
    {"Public Function Twice(ByVal x As Long) As Long\nEnd Function\n", DeclKind::Function,
     Scope::Public, "Twice", "Public Function Twice(ByVal x As Long) As Long", "Long", false,
     false, "", "", 2},
    {"Private Static Sub Count(n As Integer)\nEnd Sub\n", DeclKind::Sub, Scope::Private, "Count",
     "Private Static Sub Count(n As Integer)", "", true, false, "", "", 2},
    {"Friend Function Name$()\nEnd Function\n", DeclKind::Function, Scope::Friend, "Name$",
     "Friend Function Name$()", "", false, false, "", "", 2},
    {"public property get Value() as Variant\nend property\n", DeclKind::PropertyGet,
     Scope::Public, "Value", "public property get Value() as Variant", "Variant", false, false, "",
     "", 2},
    {"Property Let Value(ByVal v As Variant)\nEnd Property\n", DeclKind::PropertyLet, Scope::None,
     "Value", "Property Let Value(ByVal v As Variant)", "", false, false, "", "", 2},
    {"Public Property Set Font(ByVal f As StdFont)\nEnd Property\n", DeclKind::PropertySet,
     Scope::Public, "Font", "Public Property Set Font(ByVal f As StdFont)", "", false, false, "",
     "", 2},
    {"Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n", DeclKind::Declare,
     Scope::Private, "GetTickCount",
     "Private Declare Function GetTickCount Lib \"kernel32\" () As Long",
     "Long", false, false, "kernel32"},
    {"Declare Sub Sleep Lib \"kernel32\" Alias \"SleepEx\" (ByVal ms As Long)\n",
     DeclKind::Declare, Scope::None, "Sleep",
     "Declare Sub Sleep Lib \"kernel32\" Alias \"SleepEx\" (ByVal ms As Long)", "", false, false,
     "kernel32", "SleepEx"},
    {"Public Event Changed(ByVal n As Long)\n", DeclKind::Event, Scope::Public, "Changed",
     "Public Event Changed(ByVal n As Long)"},
    {"Private Enum Kind\n  kA = 1\nEnd Enum\n", DeclKind::Enum, Scope::Private, "Kind",
     "Private Enum Kind", "", false, false, "", "", 3},
    {"Type Point\n  X As Long\n  Y As Long\nEnd Type\n", DeclKind::Type, Scope::None, "Point",
     "Type Point", "", false, false, "", "", 4},
    {"Public Const MAX As Long = 10 ' the most\n", DeclKind::Const, Scope::Public, "MAX",
     "Public Const MAX As Long = 10", "Long"},
    {"Private mCount As Long\n", DeclKind::Variable, Scope::Private, "mCount",
     "Private mCount As Long", "Long"},
    {"Dim   a  As New Collection\n", DeclKind::Variable, Scope::None, "a",
     "Dim   a  As New Collection", "Collection"},
    {"Private WithEvents mForm As Form1\n", DeclKind::Variable, Scope::Private, "mForm",
     "Private WithEvents mForm As Form1", "Form1", false, true},
    {"Global gName As String * 20\n", DeclKind::Variable, Scope::Global, "gName",
     "Global gName As String * 20", "String * 20"},
    {"Sub Count()\n    Static n As Long\n    Static s, t As String: n = n + 1\nEnd Sub\n",
     DeclKind::Sub, Scope::None, "Count", "Sub Count()", "", false, false, "", "", 4},
    {"Implements IShape\n", DeclKind::Implements, Scope::None, "IShape", "Implements IShape"},
    {"Public Function Join(ByVal a As String, _\n        ByVal b As String) _\n    As String\n"
     "End Function\n",
     DeclKind::Function, Scope::Public, "Join",
     "Public Function Join(ByVal a As String, ByVal b As String) As String", "String", false,
     false, "", "", 4},
};

// Runs the rows in one loop, so each check streams the row's text to show which row failed.
TEST(ModuleParser, DeclarationLines) {
  for (const DeclCase& c : kDeclarations) {
    const Module m = parseModule(c.text);
    // A wrong count ends the whole test here, before declarations[0] is read; the rows after it
    // are then not tried.
    ASSERT_EQ(m.declarations.size(), 1u) << c.text;
    const Declaration& d = m.declarations[0];
    EXPECT_EQ(d.kind, c.kind) << c.text;
    EXPECT_EQ(d.scope, c.scope) << c.text;
    EXPECT_EQ(d.name, c.name) << c.text;
    EXPECT_EQ(d.signature, c.signature) << c.text;
    EXPECT_EQ(d.asType, c.asType) << c.text;
    EXPECT_EQ(d.isStatic, c.isStatic) << c.text;
    EXPECT_EQ(d.withEvents, c.withEvents) << c.text;
    EXPECT_EQ(d.lib, c.lib) << c.text;
    EXPECT_EQ(d.alias, c.alias) << c.text;
    EXPECT_EQ(d.line, 1) << c.text;
    EXPECT_EQ(d.lastLine, c.lastLine) << c.text;
    // The streamed operands are evaluated only when the check fails, that is, when problems has an
    // entry, so problems[0] does not read from an empty list on success.
    EXPECT_TRUE(m.problems.empty()) << c.text << m.problems[0];
  }
}

// A comma list gives one declaration for each name, and each signature repeats the leading
// keyword: "Private a As Long, b(10) As String, c" yields "Private b(10) As String" for b. A type
// belongs to its own name alone, so c has none.
TEST(ModuleParser, SeveralNamesOnOneLineAreOneDeclarationEach) {
  const Module m = parseModule(
      "' shared\nPrivate a As Long, b(10) As String, c\nConst X = 1, Y As Integer = 2\n");
  // Guards the fixed bound of 5 in the loop below.
  ASSERT_EQ(m.declarations.size(), 5u);
  const struct {
    DeclKind kind;
    const char* name;
    const char* signature;
    const char* asType;
  } expected[] = {
      {DeclKind::Variable, "a", "Private a As Long", "Long"},
      {DeclKind::Variable, "b", "Private b(10) As String", "String"},
      {DeclKind::Variable, "c", "Private c", ""},
      {DeclKind::Const, "X", "Const X = 1", ""},
      {DeclKind::Const, "Y", "Const Y As Integer = 2", "Integer"},
  };
  for (std::size_t k = 0; k < 5; ++k) {
    const Declaration& d = m.declarations[k];
    EXPECT_EQ(d.kind, expected[k].kind);
    EXPECT_EQ(d.name, expected[k].name);
    EXPECT_EQ(d.signature, expected[k].signature);
    EXPECT_EQ(d.asType, expected[k].asType);
    EXPECT_EQ(d.line, k < 3 ? 2 : 3);
  }
  // The comment above the line goes to the names on it, checked at the first and the last of the
  // three.
  EXPECT_EQ(m.declarations[0].doc, std::vector<std::string>{"shared"});
  EXPECT_EQ(m.declarations[2].doc, std::vector<std::string>{"shared"});
}

// Only Sub A counts here: the Dim, Static and Const lines lie inside its body, and the others are
// an option, directives and a DefInt.
TEST(ModuleParser, LocalsOptionAndConditionalLinesAreNoDeclarations) {
  const Module m = parseModule(
      "Option Explicit\n#If Win32 Then\n#End If\nDefInt A-Z\nSub A()\n  Dim x As Long\n"
      "  Static y\n  Const Z = 1\n  End\nEnd Sub\n");
  ASSERT_EQ(m.declarations.size(), 1u);
  EXPECT_EQ(m.declarations[0].name, "A");
  EXPECT_EQ(m.declarations[0].lastLine, 10);
  EXPECT_TRUE(m.problems.empty());
}

// Inside a Type or Enum only the closing line is special. Were "Function(3) As Byte" read as a
// header, the block would be cut short and a false declaration would appear.
TEST(ModuleParser, EveryLineOfATypeIsAFieldWhateverWordItStartsWith) {
  const Module m = parseModule(
      "Private Type THeader\n  sUB As Long\n  Function(3) As Byte\n  Type As Integer\nEnd Type\n"
      "Enum Kind\n  Sub = 1\n  Private\nEnd Enum\n");
  ASSERT_EQ(m.declarations.size(), 2u);
  const Declaration& t = m.declarations[0];
  EXPECT_EQ(t.kind, DeclKind::Type);
  EXPECT_EQ(t.lastLine, 5);
  ASSERT_EQ(t.fields.size(), 3u);
  EXPECT_EQ(t.fields[0].name, "sUB");
  // The array bounds are not part of a field's name: "Function(3) As Byte" gives "Function".
  EXPECT_EQ(t.fields[1].name, "Function");
  EXPECT_EQ(t.fields[2].name, "Type");
  ASSERT_EQ(m.declarations[1].fields.size(), 2u);
  EXPECT_EQ(m.declarations[1].fields[0].name, "Sub");
  EXPECT_EQ(m.declarations[1].fields[1].name, "Private");
  EXPECT_TRUE(m.problems.empty());
}

TEST(ModuleParser, TheCodeOfIfFalseIsDeadAndDeclaresNothing) {
  // An enum's members repeated as constants in dead code, to keep their spelling.
  const Module m = parseModule(
      "Public Enum Color\n  Red\n  Green\nEnd Enum\n"           // 1-4
      "#If False Then\nConst Red = 0, Green = 1\n"                  // 5-6
      "#If Win32 Then\n#Else\nSub Phantom()\n#End If\n"         // 7-10
      "#ElseIf VBA6 Then\nConst Live = 1\n#End If\n"              // 11-13
      "#if 0 then ' old\nEnum Old\nEnd Enum\n#EndIf\n"           // 14-17
      "#If Debug Then\nConst Shown = 2\n#Else\nConst Also = 3\n#End If\n"  // 18-22
      "#If False Then\nSub Unended()\n");                           // 23-24
  // Comparing the whole list of names checks the order and the absence of Phantom, Old and Unended
  // at once.
  std::vector<std::string> names;
  for (const Declaration& d : m.declarations) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Color", "Live", "Shown", "Also"}));
  ASSERT_EQ(m.deadCode.size(), 3u);
  EXPECT_EQ(m.deadCode[0].first, 6);
  EXPECT_EQ(m.deadCode[0].last, 10);
  EXPECT_EQ(m.deadCode[1].first, 15);
  EXPECT_EQ(m.deadCode[1].last, 16);
  EXPECT_EQ(m.deadCode[2].first, 24);
  EXPECT_EQ(m.deadCode[2].last, 24);
  // Sub Unended has no End Sub, but it is dead code and therefore is not noted as a problem.
  EXPECT_TRUE(m.problems.empty());
}

// Covers nesting, a control array, a property block, a caption kept in another file, and a menu,
// in one form of 38 lines.
TEST(ModuleParser, FormHeaderGivesTheControlTree) {
  const std::string text = joinLines({
      "VERSION 5.00",
      "Object = \"{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}#2.0#0\"; \"MSCOMCTL.OCX\"",
      "Begin VB.Form frmMain ",
      "   Caption         =   \"Say \"\"hi\"\"\"",
      "   BeginProperty Font ",
      "      Name            =   \"Tahoma\"",
      "      Caption         =   \"not mine\"",
      "   EndProperty",
      "   Begin VB.Frame Frame1 ",
      "      Caption         =   \"Options\"",
      "      Begin VB.OptionButton optKind ",
      "         Caption         =   \"One\"",
      "         Index           =   0",
      "      End",
      "      Begin VB.OptionButton optKind ",
      "         Caption         =   \"Two\"",
      "         Index           =   1",
      "      End",
      "   End",
      "   Begin VB.TextBox Text1 ",
      "      Text            =   \"typed\"",
      "   End",
      "   Begin VB.Label Label1 ",
      "      Caption         =   $\"frmMain.frx\":0000",
      "   End",
      "   Begin MSComctlLib.ListView lvItems ",
      "      _ExtentX        =   2646",
      "   End",
      "   Begin VB.Menu mnuFile ",
      "      Caption         =   \"&File\"",
      "      Begin VB.Menu mnuOpen ",
      "         Caption         =   \"&Open...\"",
      "      End",
      "   End",
      "End",
      "Attribute VB_Name = \"frmMain\"",
      "Attribute VB_PredeclaredId = True",
      "Option Explicit",
  });
  const Module m = parseModule(text);
  EXPECT_TRUE(m.problems.empty());
  EXPECT_EQ(m.name, "frmMain");
  EXPECT_EQ(m.headerLastLine, 35);
  EXPECT_EQ(m.codeFirstLine, 38);
  EXPECT_EQ(m.lineCount, 38);
  ASSERT_EQ(m.objects.size(), 1u);
  // The braces belong to the guid; the text after the first # up to the next one is the version.
  EXPECT_EQ(m.objects[0].guid, "{831FDD16-0C5C-11D2-A9FC-0000F8754DA1}");
  EXPECT_EQ(m.objects[0].version, "2.0");
  EXPECT_EQ(m.objects[0].file, "MSCOMCTL.OCX");
  EXPECT_EQ(m.objects[0].line, 2);
  ASSERT_TRUE(m.root);
  const Control& root = *m.root;
  EXPECT_EQ(root.type, "VB.Form");
  EXPECT_EQ(root.name, "frmMain");
  // Doubled quotes stand for one. The value also shows that the Caption inside BeginProperty Font
  // did not replace the form's own.
  EXPECT_EQ(root.caption, "Say \"hi\"");
  EXPECT_EQ(root.line, 3);
  // Only direct children count: Frame1, Text1, Label1, lvItems and mnuFile. The two option buttons
  // belong to the frame and mnuOpen to its menu.
  ASSERT_EQ(root.children.size(), 5u);
  const Control& frame = root.children[0];
  EXPECT_EQ(frame.caption, "Options");
  ASSERT_EQ(frame.children.size(), 2u);
  EXPECT_EQ(frame.children[1].name, "optKind");
  EXPECT_EQ(frame.children[1].index, 1);
  EXPECT_EQ(frame.children[1].caption, "Two");
  EXPECT_EQ(frame.children[1].line, 15);
  // No Index line means no index at all, which differs from the 0 of the first optKind.
  EXPECT_EQ(frame.index, std::nullopt);
  // For this text box the Text property fills the caption.
  EXPECT_EQ(root.children[1].caption, "typed");
  // A caption held in an frx file leaves the text empty and gives the file name instead.
  EXPECT_EQ(root.children[2].caption, "");
  EXPECT_EQ(root.children[2].captionFile, "frmMain.frx");
  EXPECT_EQ(root.children[3].type, "MSComctlLib.ListView");
  const Control& menu = root.children[4];
  EXPECT_TRUE(menu.isMenu());
  ASSERT_EQ(menu.children.size(), 1u);
  EXPECT_EQ(menu.children[0].caption, "&Open...");
  ASSERT_EQ(m.attributes.size(), 2u);
  EXPECT_EQ(m.attributes[1].name, "VB_PredeclaredId");
  EXPECT_EQ(m.attributes[1].value, "True");
  EXPECT_EQ(m.attributes[1].line, 37);
}

// Only a quoted, non-empty file name followed by a colon and hex digits is a reference, with or
// without a $ in front. Without the colon part it is an ordinary caption, and a near miss such as
// :notHex keeps its raw text, quotes included.
TEST(ModuleParser, ACaptionStoredInTheFrxNamesItsFile) {
  struct Case {
    const char* line;
    const char* caption;
    const char* file;
  };
  const Case cases[] = {
      {"Caption = \"Form1.frx\":0000", "", "Form1.frx"},
      {"Caption = $\"Form1.frx\":01A4", "", "Form1.frx"},
      {"Text = \"Main Form.frx\":0B2C", "", "Main Form.frx"},
      {"Caption = \"Form1.frx\"", "Form1.frx", ""},          // a caption that is a file name
      {"Caption = \"Form1.frx\":notHex", "\"Form1.frx\":notHex", ""},  // kept as written
      {"Caption = \"\":0000", "\"\":0000", ""},
  };
  for (const Case& c : cases) {
    const std::string text = joinLines(
        {"VERSION 5.00", "Begin VB.Form Form1 ", std::string("   ") + c.line, "End",
         "Attribute VB_Name = \"Form1\""});
    const Module m = parseModule(text);
    ASSERT_TRUE(m.root) << c.line;
    EXPECT_EQ(m.root->caption, c.caption) << c.line;
    EXPECT_EQ(m.root->captionFile, c.file) << c.line;
  }
}

// A class header has a BEGIN block of settings but no controls. Its settings and the module's
// attributes end up in one list, in file order, while an attribute with a member's name in front
// goes to that member.
TEST(ModuleParser, ClassHeaderAndPropertyAttributes) {
  const std::string text = joinLines(
      {
          "VERSION 1.0 CLASS",
          "BEGIN",
          "  MultiUse = -1  'True",
          "  Persistable = 0  'NotPersistable",
          "END",
          "Attribute VB_Name = \"Account\"",
          "Attribute VB_Exposed = True",
          "Attribute VB_Description = \"A balance.\"",
          "Attribute VB_Ext_KEY = \"SavedWithClassBuilder6\" ,\"Yes\"",
          "' Account: a balance.",
          "",
          "Option Explicit",
          "Private mValue As Currency",
          "Attribute mValue.VB_VarDescription = \"The amount.\"",
          "",
          "Public Property Get Value() As Currency",
          "Attribute Value.VB_Description = \"The balance now.\"",
          "Attribute Value.VB_UserMemId = 0",
          "    ' Never negative.",
          "    Value = mValue",
          "End Property",
          "",
          "Public Property Let Value(ByVal v As Currency)",
          "    mValue = v",
          "End Property",
      },
      "\n");
  const Module m = parseModule(text);
  EXPECT_TRUE(m.problems.empty());
  EXPECT_EQ(m.name, "Account");
  EXPECT_EQ(m.headerLastLine, 5);
  EXPECT_EQ(m.codeFirstLine, 10);
  EXPECT_FALSE(m.root);
  // The remarks after MultiUse and Persistable are cut off. A value that is one quoted string
  // loses its quotes, but VB_Ext_KEY holds two strings and is kept as written. The list has no
  // mValue or Value entries, so the size check below also proves those went elsewhere.
  const std::vector<std::pair<std::string, std::string>> attributes = {
      {"MultiUse", "-1"},
      {"Persistable", "0"},
      {"VB_Name", "Account"},
      {"VB_Exposed", "True"},
      {"VB_Description", "A balance."},
      {"VB_Ext_KEY", "\"SavedWithClassBuilder6\" ,\"Yes\""},
  };
  ASSERT_EQ(m.attributes.size(), attributes.size());
  for (std::size_t k = 0; k < attributes.size(); ++k) {
    EXPECT_EQ(m.attributes[k].name, attributes[k].first);
    EXPECT_EQ(m.attributes[k].value, attributes[k].second);
  }
  EXPECT_EQ(m.leadingComment, std::vector<std::string>{"Account: a balance."});
  ASSERT_EQ(m.declarations.size(), 3u);
  EXPECT_EQ(m.declarations[0].description, "The amount.");
  const Declaration& get = m.declarations[1];
  EXPECT_EQ(get.kind, DeclKind::PropertyGet);
  EXPECT_EQ(get.description, "The balance now.");
  ASSERT_EQ(get.attributes.size(), 2u);
  // The member's prefix stays in the attribute's name.
  EXPECT_EQ(get.attributes[1].name, "Value.VB_UserMemId");
  EXPECT_EQ(get.attributes[1].value, "0");
  // The two Attribute lines between the header and this comment do not part them.
  EXPECT_EQ(get.doc, std::vector<std::string>{"Never negative."});
  EXPECT_EQ(get.line, 16);
  EXPECT_EQ(get.lastLine, 21);
  EXPECT_EQ(m.declarations[2].kind, DeclKind::PropertyLet);
  EXPECT_EQ(m.declarations[2].lastLine, 25);
}

// Documentation is the run of comment lines touching the header from above, then the header's
// trailing comment, then the run directly below. A blank line or a line of code ends a run.
TEST(ModuleParser, DocumentationAboveAndBelowAHeader) {
  const Module m = parseModule(joinLines({
      "Attribute VB_Name = \"M\"",
      "' Not the module's comment: it documents A.",
      "'Second line.",
      "Rem   third, Rem style",
      "Public Sub A() ' trailing",
      "  '  indented below",
      "' and in column 1",
      "",
      "  ' not documentation: after a blank",
      "End Sub",
      "",
      "' far above: a blank line between",
      "",
      "Sub B()",
      "    x = 1",
      "    ' a comment inside",
      "End Sub",
      "Public Enum E",
      "    ' the enum's own words",
      "    eA = 1 ' first",
      "    [e B]",
      "End Enum",
  }));
  ASSERT_EQ(m.declarations.size(), 3u);
  EXPECT_TRUE(m.leadingComment.empty());
  // One space after the comment mark is removed and the rest kept: "Rem   third" has three, so two
  // remain, and "'  indented" keeps one.
  EXPECT_EQ(m.declarations[0].doc,
            (std::vector<std::string>{"Not the module's comment: it documents A.", "Second line.",
                                      "  third, Rem style", "trailing", " indented below",
                                      "and in column 1"}));
  EXPECT_TRUE(m.declarations[1].doc.empty());
  const Declaration& e = m.declarations[2];
  EXPECT_EQ(e.doc, std::vector<std::string>{"the enum's own words"});
  ASSERT_EQ(e.fields.size(), 2u);
  EXPECT_EQ(e.fields[0].name, "eA");
  // The remark "first" is part of neither the field's text nor the enum's documentation.
  EXPECT_EQ(e.fields[0].text, "eA = 1");
  EXPECT_EQ(e.fields[0].line, 20);
  // Brackets allow a space in a name and are not part of it.
  EXPECT_EQ(e.fields[1].name, "e B");
  EXPECT_EQ(e.lastLine, 22);
}

TEST(ModuleParser, ACommentContinuedWithAnUnderscoreStaysAComment) {
  const Module m = parseModule("' one _\nSub NotOne()\nEnd Sub\nSub Two()\nEnd Sub\n");
  ASSERT_EQ(m.declarations.size(), 1u);
  EXPECT_EQ(m.declarations[0].name, "Two");
}

struct BadCase {
  const char* name;
  // A std::string because two of the texts contain NUL bytes; they are built with an explicit
  // length, 13 and 18, as a plain literal would end at its first NUL.
  std::string text;
  // The exact messages in the expected order; where they carry line numbers, these ascend.
  std::vector<std::string> problems;
  std::size_t declarations;
};

// A problem is noted and parsing goes on, so the declarations after it are still found. Binary
// input is the same: code before the NUL bytes still gives its one declaration.
TEST(ModuleParser, BadInputIsNotedAndTheRestRead) {
  const BadCase cases[] = {
      {"empty", "", {"the file is empty"}, 0},
      {"Begin without End",
       "VERSION 5.00\nBegin VB.Form F\n   Begin VB.Label L\n   Caption = \"x\"\n"
       "Attribute VB_Name = \"F\"\nSub A()\nEnd Sub\n",
       {"line 2: Begin without End", "line 3: Begin without End"},
       1},
      {"End without Begin", "VERSION 5.00\nBegin VB.Form F\nEnd\nEnd\nSub A()\nEnd Sub\n",
       {"line 4: End without Begin"},
       1},
      {"Sub without End Sub", "Sub A()\n  x = 1\n' B's words\nSub B()\nEnd Sub\nFunction C()\n",
       {"line 1: Sub without End Sub", "line 6: Function without End Function"},
       3},
      {"End Sub without Sub", "End Sub\n", {"line 1: End Sub without Sub"}, 0},
      {"class BEGIN without END", "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1\nSub A()\nEnd Sub\n",
       {"line 2: BEGIN without END"},
       1},
      {"binary bytes", std::string("\0\xff\x01\"\r\r\n#'\x80_ \n", 13),
       {"the file holds NUL bytes: it looks like a binary file, not source text"}, 0},
      {"binary bytes after code", std::string("Sub A()\nEnd Sub\n\0\0", 18),
       {"the file holds NUL bytes: it looks like a binary file, not source text"}, 1},
  };
  for (const BadCase& c : cases) {
    const Module m = parseModule(c.text);
    EXPECT_EQ(m.problems, c.problems) << c.name;
    EXPECT_EQ(m.declarations.size(), c.declarations) << c.name;
  }
  // The indexes 3 and 1 refer to the rows above, so a row inserted before them means changing
  // these too.
  const Module m = parseModule(cases[3].text);
  EXPECT_EQ(m.declarations[0].lastLine, 2);  // above B's documentation
  EXPECT_EQ(m.declarations[1].doc, std::vector<std::string>{"B's words"});
  // With nothing after it, the unclosed Function C ends at the last line of the text.
  EXPECT_EQ(m.declarations[2].lastLine, 6);
  const Module begin = parseModule(cases[1].text);
  ASSERT_TRUE(begin.root);
  // Label L was never closed either and is still kept as a child of F.
  EXPECT_EQ(begin.root->children.size(), 1u);
  EXPECT_EQ(begin.name, "F");
}

// CR LF, a lone CR and a lone LF each end one line, and the last line needs no end. The large
// inputs would make a cost that grows with the square of the length show as a very long run.
TEST(ModuleParser, LineEndsAndLongInputStayLinear) {
  EXPECT_EQ(
      parseModule("Sub A()\r\nEnd Sub\r\nSub B()\rEnd Sub\rSub C()\nEnd Sub").declarations.size(),
      3u);
  const std::vector<LineSpan> spans = splitLines("a\r\nb\rc\n\ndd");
  // Start and length in bytes, without the line end. In the text "a" is byte 0, CR LF are 1 and 2,
  // so "b" starts at 3; the empty line between the two LFs starts at 7 with length 0.
  const std::vector<std::pair<std::size_t, std::size_t>> expected = {
      {0, 1}, {3, 1}, {5, 1}, {7, 0}, {8, 2}};
  ASSERT_EQ(spans.size(), expected.size());
  for (std::size_t k = 0; k < spans.size(); ++k) {
    EXPECT_EQ(spans[k].start, expected[k].first);
    EXPECT_EQ(spans[k].length, expected[k].second);
  }
  // A line end at the very end does not open another, empty line.
  EXPECT_EQ(splitLines("x\r").size(), 1u);
  // The literal is split because the A of Attribute is a hex digit and would otherwise become part
  // of the \xBF escape. The UTF-8 mark must be skipped for the attribute to be seen.
  EXPECT_EQ(parseModule("\xEF\xBB\xBF" "Attribute VB_Name = \"U\"\n").name, "U");
  EXPECT_TRUE(splitLines("").empty());

  std::string longLine = "Private s As String ' ";
  longLine.append(10 * 1024 * 1024, 'x');
  const Module one = parseModule(longLine);
  ASSERT_EQ(one.declarations.size(), 1u);
  // Exactly the x characters: the comment mark and the one space after it are gone, and nothing is
  // cut off.
  EXPECT_EQ(one.declarations[0].doc[0].size(), 10u * 1024 * 1024);

  // Blocks of four lines, a header, two statements and End Sub: 200000 lines make 50000
  // procedures.
  std::string many;
  for (int k = 0; k < 200000; ++k) {
    many += k % 4 == 0 ? "Sub P()\n" : (k % 4 == 3 ? "End Sub\n" : "  x = x + 1\n");
  }
  // Repeated with lone CRs, since a search for the next LF in such a text would run to its end
  // from each line.
  for (const char* eol : {"\n", "\r"}) {
    std::string text = many;
    for (char& c : text) {
      if (c == '\n') c = *eol;
    }
    const Module big = parseModule(text);
    EXPECT_EQ(big.lineCount, 200000);
    EXPECT_EQ(big.declarations.size(), 50000u);
    // The last line, k = 199999, leaves remainder 3 and is therefore an End Sub.
    EXPECT_EQ(big.declarations.back().lastLine, 200000);
  }
}

}  // namespace
}  // namespace qm::vb
