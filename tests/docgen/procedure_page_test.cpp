/*
 * Tests writeProcedurePage, which lists the procedure header lines of a source with the comment
 * lines right beneath them, and isProcedureHeader, which decides what counts as a header line.
 * pageOf writes a source given as bytes, runs the writer and returns the page's bytes, which are
 * compared with kTop, the expected body lines and kBottom. The sources are Windows-1252 bytes, and
 * the page has to carry bytes above 127 through unchanged. Failures show only as an Error status
 * on the row, so the tests set that status first and look at it afterwards.
 */
#include "docgen/procedure_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/input_guard.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::joinLines;
using test::readBytes;
using test::TempDir;

// Holds the project name Demo and the file name Form1.frm, so it fits only pages made with the
// fixture's default names.
const std::string kTop = joinLines({
    "<HTML><HEAD><TITLE>Demo</TITLE></HEAD>",
    "<BODY BGCOLOR=\"#FFFFFF\" Text=\"#000000\" LINK=\"#0000FF\" VLINK=\"#000099\" ALINK=\"#00FF00\">",
    "</FONT><B><FONT SIZE=5 COLOR=\"#008080\">Form1.frm</B></FONT><FONT SIZE=2>",
    "<BR><BR><HR><BR>",
});
const std::string kBottom = "<BR></FONT></BODY></HTML>\r\n";

// A header line as it stands on the page, without its line end. The text is not escaped here;
// callers pass it already escaped.
std::string header(std::string_view line) {
  return "<br><FONT SIZE=3 COLOR=\"#008080\">" + std::string(line) + "</B></FONT><br>";
}
// The text is what follows the apostrophe, with its leading blank: "' Starts it." is expected as
// comment(" Starts it.").
std::string comment(std::string_view text) { return std::string(text) + "<br>"; }

class ProcedurePageTest : public testing::Test {
 protected:
  // The status starts as Ok, so that an Error found later must come from the writer.
  void SetUp() override {
    view.addFile(u"row");
    view.setFileStatus(1, FileStatus::Ok);
  }

  // Writes the page of `source` (the file's bytes) and returns the page's bytes.
  std::string pageOf(const std::string& source, const std::string& name = "Form1.frm") {
    // name sets the source file, and with it the page's heading. The page itself goes to
    // Form1.html under whatever name the source has, so each call replaces the page before.
    const std::u16string sourcePath = dir.write(name, source);
    inputs.protect(sourcePath);
    writeProcedurePage(view, projectName, sourcePath, dir.text("Form1.html"), 1, inputs);
    return readBytes(dir.file("Form1.html"));
  }

  TempDir dir;
  MemoryView view;
  std::u16string projectName = u"Demo";
  // The run's inputs, as a run names them.
  InputGuard inputs;
};

// The bytes 0x80 to 0xFF.
std::string highBytes() {
  std::string bytes;
  // Counts in an int: an unsigned char could not pass 0xFF, and the loop would not end.
  for (int b = 0x80; b <= 0xFF; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// A line is a header line if one of six phrases, private or public followed by sub, function or
// property, stands anywhere in it, in any letter case and with exactly one blank between the
// words. Text in strings and comments counts too, and so does Subtotal, as the phrase need not end
// at a word's end. Sub Main() or Friend Function F() has no such phrase and is left out.
TEST_F(ProcedurePageTest, ListsHeaderLinesWithTheCommentsRightBeneathThem) {
  // After a header, lines are taken as long as their first character is an apostrophe. The line
  // that ends the run is used up without being tested as a header. With A, B, C and "' of C" in a
  // row, A is listed, B ends A's run and is lost, and C is listed with its comment. This is why
  // the cases put an x line between headers that should all appear.
  struct Case {
    const char* what;
    // Lines are given as raw bytes without line ends. The one with a NUL needs its length, 17,
    // spelled out, since a string built from a plain literal would stop at the NUL.
    std::vector<std::string> source;
    std::vector<std::string> body;  // the page lines between the frame's top and bottom
  } cases[] = {
      {"no header line", {"Option Explicit", "Dim x As Long", "Sub Main()", "End Sub"}, {}},
      {"empty source", {}, {}},
      {"any letter case, written as it stands",
       {"PRIVATE SUB Foo()", "End Sub", "  Public Function Bar() As Long ' the bar"},
       {header("PRIVATE SUB Foo()"), header("  Public Function Bar() As Long ' the bar")}},
      {"all six phrases",
       {"Private Sub A()", "x", "Public Sub B()", "x", "Private Function C()", "x",
        "Public Function D()", "x", "Public Property Get E()", "x", "Private Property Let F(v)"},
       {header("Private Sub A()"), header("Public Sub B()"), header("Private Function C()"),
        header("Public Function D()"), header("Public Property Get E()"),
        header("Private Property Let F(v)")}},
      {"a phrase anywhere makes a header line",
       {"Private Subtotal As Long", "x = 1", "MsgBox \"call public sub now\"", "x = 2",
        "' this private function is old", "x = 3", "Dim s ' public property of sorts"},
       {header("Private Subtotal As Long"), header("MsgBox \"call public sub now\""),
        header("' this private function is old"), header("Dim s ' public property of sorts")}},
      {"procedures without a phrase are not listed",
       {"Sub Main()", "Friend Function F()", "Public Static Sub S()",
        "Private Declare Function G Lib \"k32\" ()", "Private  Sub TwoBlanks()",
        "Private\tSub Tab()", "Function Plain()"},
       {}},
      {"the comment run: apostrophe first, apostrophe removed alone",
       {"Public Sub Go()", "' Starts it.", "'", "'  indented text", "'Public Sub inside a comment",
        "    x = 1", "' after the run", "End Sub"},
       {header("Public Sub Go()"), comment(" Starts it."), comment(""), comment("  indented text"),
        comment("Public Sub inside a comment")}},
      {"an indented comment, a Rem or an empty line ends the run",
       {"Public Sub A()", "  ' indented", "' not in a run", "Public Sub B()", "Rem note",
        "' not in a run", "Public Sub C()", "", "' not in a run"},
       {header("Public Sub A()"), header("Public Sub B()"), header("Public Sub C()")}},
      {"the line that ends a run is not tested, the next one is",
       {"Public Sub A()", "Public Sub B()", "Public Sub C()", "' of C"},
       {header("Public Sub A()"), header("Public Sub C()"), comment(" of C")}},
      {"a header on the last line", {"x = 1", "Private Sub Last()"}, {header("Private Sub Last()")}},
      {"a comment run up to the end", {"Private Sub S()", "' one", "' two"},
       {header("Private Sub S()"), comment(" one"), comment(" two")}},
      {"markup characters are escaped",
       {"Public Function Lt(a As Long) As Boolean ' a < b && c > d", "' <b>bold</b> & \"q\""},
       {header("Public Function Lt(a As Long) As Boolean ' a &lt; b &amp;&amp; c &gt; d"),
        comment(" &lt;b&gt;bold&lt;/b&gt; &amp; \"q\"")}},
      {"characters outside ASCII",
       {"Public Sub Gr\xfc\xdf()", "' \x80 5"},
       {header("Public Sub Gr\xfc\xdf()"), comment(" \x80 5")}},
      {"every byte above 127 as it stands", {"Public Sub X()", "'" + highBytes()},
       {header("Public Sub X()"), comment(highBytes())}},
      {"only the letters themselves and the blank itself match",
       {"Private\xa0Sub NoBreakSpace()", std::string("Private\0Sub Nul()", 17), "\xd0rivate Sub Eth()",
        "Publi\xe7 Sub Cedilla()", "pUbLiC pRoPeRtY Mixed()", "x", "Public Sub Curly()",
        "\x92 a curly apostrophe ends the run", "' so this is no comment"},
       {header("pUbLiC pRoPeRtY Mixed()"), header("Public Sub Curly()")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string source;
    for (const auto& l : c.source) source += l + "\r\n";
    std::string expected = kTop;
    for (const auto& l : c.body) expected += l + "\r\n";
    expected += kBottom;
    // The whole page is compared, so an extra or missing line fails the case as well as a wrong
    // one.
    EXPECT_EQ(pageOf(source), expected);
    EXPECT_EQ(view.fileStatus(1), FileStatus::Ok);
  }
}

// Checks the byte search against a plain one: the line is lowered as UTF-16 and searched for each
// phrase, and isProcedureHeader must give the same answer for the line's Windows-1252 bytes.
TEST(IsProcedureHeader, FindsWhatASearchInTheLoweredLineFinds) {
  const std::u16string_view phrases[] = {u"private sub", u"public sub", u"private function",
                                         u"public function", u"public property",
                                         u"private property"};
  // The lines are near misses and edges. U+0150 and U+0170 have the low bytes of P and p, so
  // cutting a character down to one byte would find a false match; U+00D0 and U+00A0 are P and the
  // blank with the top bit set. In "ppublic sub" the match starts at the second p, and "public su"
  // ends one letter too soon.
  const std::u16string lines[] = {
      u"Private Sub A()", u"x = 1 ' PUBLIC FUNCTION", u"public su", u"ppublic sub",
      u"Private  Sub", u"PRIVATE PROPERTY", u"\u0150rivate sub", u"\u0170ublic sub",
      u"Private\u00a0Sub", std::u16string(u"Public\0Sub", 10), u"Public Sub\u0130",
      u"\u00d0ublic Sub", u"Public Propert", u"xPublic Propertyx", u"", u"P",
  };
  for (const std::u16string& line : lines) {
    // The expected answer comes from the UTF-16 text, before the conversion below, so characters
    // that Windows-1252 lacks are judged by what they really are.
    const std::u16string lowered = toLower(line);
    bool expected = false;
    for (std::u16string_view phrase : phrases)
      expected = expected || lowered.find(phrase) != std::u16string::npos;
    std::string bytes;
    appendWindows1252(line, bytes);
    EXPECT_EQ(isProcedureHeader(bytes), expected) << toUtf8(line);
  }
}

// Markup characters are escaped wherever they stand in lines of every length around the
// sixteen bytes that are looked at together.
TEST_F(ProcedurePageTest, EscapesMarkupCharactersAtEveryPlace) {
  // One header followed by a single long run of comment lines, so that 287 lines are checked on
  // one page.
  std::string source = "Public Sub A()\r\n";
  std::string expected = kTop + header("Public Sub A()") + "\r\n";
  // Lengths up to 40 cover less than one block of sixteen, exact blocks, and two blocks with a
  // rest of eight.
  for (std::size_t n = 1; n <= 40; ++n) {
    for (std::size_t at = 0; at < n; at += 3) {
      std::string line(n, 'x');
      // at is a multiple of 3, so the length alone picks the character: a line of 1 gets <, of 2
      // gets >, of 3 gets &, and so on in turn.
      line[at] = "&<>"[(n + at) % 3];
      std::string escaped;
      for (char c : line)
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
      source += "'" + line + "\r\n";
      expected += comment(escaped) + "\r\n";
    }
  }
  EXPECT_EQ(pageOf(source), expected + kBottom);
}

TEST_F(ProcedurePageTest, ReadsEveryKindOfLineEnd) {
  const std::string expected =
      kTop + header("Public Sub A()") + "\r\n" + comment(" a") + "\r\n" + kBottom;
  // The same three lines with LF, with CR, and with CR LF and no end on the last line. The x only
  // ends the comment run and is not listed.
  EXPECT_EQ(pageOf("Public Sub A()\n' a\nx"), expected);
  EXPECT_EQ(pageOf("Public Sub A()\r' a\rx\r"), expected);
  EXPECT_EQ(pageOf("Public Sub A()\r\n' a"), expected);
  // Line ends of every kind around header lines found after many other lines, in the
  // middle of a long line, and on the last line without a line end.
  std::string lines;
  const char* const ends[] = {"\n", "\r", "\r\n"};
  // The three line ends take turns. A CR here is followed by an x, so it cannot join with a later
  // LF into one line end.
  for (int k = 0; k < 300; ++k) lines += std::string("x = 1") + ends[k % 3];
  const std::string longLine = std::string(100, 'q') + " private function F";
  // After the long header, LF ends its line and the CR behind it makes an empty line, which closes
  // the run; "' b" and "'c" are therefore not listed. The last header has no line end and must
  // still be found.
  EXPECT_EQ(pageOf(lines + longLine + "\n\r' b\r\n'c\n\rPublic Property Get P"),
            kTop + header(longLine) + "\r\n" + header("Public Property Get P") + "\r\n" +
                kBottom);
  // The text opens with three empty lines, ended by LF, CR LF and CR. The lone apostrophe gives an
  // empty comment, and the second one joins the first "x = 1" into a comment; the next "x = 1"
  // ends the run.
  EXPECT_EQ(pageOf("\n\r\n\rPrivate Sub S()\r'\r\n'" + lines),
            kTop + header("Private Sub S()") + "\r\n" + comment("") + "\r\n" + comment("x = 1") +
                "\r\n" + kBottom);
}

TEST_F(ProcedurePageTest, TitleAndHeadingAreEscaped) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows does not allow < > in file names";
#endif
  projectName = u"R&D <Tools>";
  // An empty source is enough, as the title and heading come from the project name and the file
  // name. kTop does not fit these names, so the two lines are checked on their own.
  const std::string page = pageOf("", "A&B<1>.bas");
  EXPECT_EQ(page.substr(0, page.find("\r\n")), "<HTML><HEAD><TITLE>R&amp;D &lt;Tools&gt;</TITLE></HEAD>");
  EXPECT_NE(page.find("\"#008080\">A&amp;B&lt;1&gt;.bas</B>"), std::string::npos);
}

// Four failures in a row on the same row of the view. The status is set back to Ok between them,
// so that each Error belongs to the step just made.
TEST_F(ProcedurePageTest, FailuresMarkTheRowAndLeaveTheRunGoing) {
  // A missing source: nothing is written, an earlier page stays.
  dir.write("Form1.html", "earlier page");
  writeProcedurePage(view, projectName, dir.text("Missing.frm"), dir.text("Form1.html"), 1,
                     inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("Form1.html")), "earlier page");

  // A page that cannot be created: its folder's path passes through a regular file.
  view.setFileStatus(1, FileStatus::Ok);
  const std::u16string source = dir.write("Form1.frm", "Public Sub A()\r\n");
  dir.write("plain.txt", "");
  // plain.txt is a file, so no folder can exist beneath it and the page cannot be opened.
  writeProcedurePage(view, projectName, source, dir.text("plain.txt") + u"/out/Form1.html", 1,
                     inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);

  // A page that would replace an input of the project.
  view.setFileStatus(1, FileStatus::Ok);
  const std::u16string other = dir.write("Other.bas", "Attribute VB_Name = \"Other\"\r\n");
  inputs.protect(other);
  // The page path is an input other than the page's own source, which is not protected yet. The
  // refusal must therefore cover the run's other inputs too.
  writeProcedurePage(view, projectName, source, other, 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("Other.bas")), "Attribute VB_Name = \"Other\"\r\n");

  // The source page's own path: the source is an input and is not replaced.
  view.setFileStatus(1, FileStatus::Ok);
  inputs.protect(source);
  // Source and page are one file here. Opening it for writing would empty it, so the bytes are
  // compared again afterwards.
  writeProcedurePage(view, projectName, source, source, 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("Form1.frm")), "Public Sub A()\r\n");
}

TEST_F(ProcedurePageTest, SuccessLeavesTheRowStatusAlone) {
  // Listed instead of the Ok from SetUp: a writer that set Ok on success would go unnoticed if the
  // row were Ok already.
  view.setFileStatus(1, FileStatus::Listed);
  const std::u16string source = dir.write("Form1.frm", "Public Sub A()\r\n");
  writeProcedurePage(view, projectName, source, dir.text("Form1.html"), 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Listed);
}

}  // namespace
}  // namespace qm
