/*
 * Tests writeSourcePage, which takes the code out of a Visual Basic source, colours it and writes
 * it as an HTML page. The fixture hands the same one-row view, text buffer and colour slots to the
 * writer for each page, so what one page leaves behind can reach the next. documentFile stores a
 * source, names it to the guard as an input, writes the page and returns its body. A page that
 * succeeds leaves the row's status alone; one that fails sets it to Error and leaves the files on
 * disk as they were.
 */
#include "colouring/source_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "coloured_text.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "project/memory_view.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::pageBody;
using test::readBytes;

constexpr std::u16string_view kFont1 = u"<FONT COLOR=\"#00007F\">";

class SourcePage : public ::testing::Test {
 protected:
  // The tests pass row 1 to the writer, so the view must hold a row before the first call.
  void SetUp() override { view.addFile(u"row one"); }

  // Writes the source file and its page; returns the page's body.
  std::u16string documentFile(const std::string& name, const std::string& bytes) {
    const std::u16string source = dir.write(name, bytes);
    inputs.protect(source);
    writeSourcePage(view, buffer, test::loadedLists(), slots, source, page, 1, inputs);
    return pageBody(decodeWindows1252(readBytes(dir.file("page.html"))));
  }

  test::TempDir dir;
  MemoryView view;
  RichTextBuffer buffer;
  ColourSlots slots;
  // The run's inputs, as a run names them: the sources of its rows.
  InputGuard inputs;
  // Built from dir, so it must stay declared after dir: members are initialised in the order of
  // their declaration.
  const std::u16string page = dir.text("page.html");
};

// In a form or control, code starts after the marker line, matched in either letter case but blank
// for blank; with no marker the body is empty. A .bas file loses its first line whatever it holds,
// and a later marker line as well: first, x1, marker, y1 gives x1 and y1.
TEST_F(SourcePage, TakesTheCodeAfterTheHeader) {
  // Used by the case with two markers in a row. The first is dropped, the second is taken as code
  // because it follows a marker, and the third, after x1, is dropped again. The line break falls
  // inside the coloured run, hence <br> before </FONT>.
  const std::u16string falseKeyword = std::u16string(kFont1) + u"False<br></FONT>";
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::u16string body;
  } cases[] = {
      {"form", "Form1.frm",
       "VERSION 5.00\r\nBegin VB.Form Form1\r\nEnd\r\nAttribute VB_Name = \"Form1\"\r\n"
       "Attribute VB_Exposed = False\r\nx1\r\ny1\r\n",
       u"x1<br>y1"},
      {"marker in other letter case", "a.frm", "attribute vb_exposed = FALSE\r\nx1\r\n", u"x1"},
      {"marker with an extra blank", "a.frm", "Attribute VB_Exposed  = False\r\nx1\r\n", u""},
      {"marker with a trailing blank", "a.frm", "Attribute VB_Exposed = False \r\nx1\r\n", u""},
      {"the line after a marker is always taken", "a.frm",
       "Attribute VB_Exposed = False\r\nAttribute VB_Exposed = False\r\nx1\r\n"
       "Attribute VB_Exposed = False\r\ny1\r\n",
       u"Attribute VB_Exposed = " + falseKeyword + u"x1<br>y1"},
      {"marker on the last line", "a.frm", "Begin VB.Form a\r\nAttribute VB_Exposed = False", u""},
      {"public user control", "UC.ctl",
       "Begin VB.UserControl UC\r\nEnd\r\nAttribute VB_Exposed = True\r\nx1\r\n", u"x1"},
      {"no marker", "a.frm", "x1\r\ny1\r\n", u""},
      {"module in capitals loses its first line", "MOD.BAS", "Attribute VB_Exposed = False\r\nx1\r\n",
       u"x1"},
      {"module loses a marker line too", "m.bas",
       "first\r\nx1\r\nattribute vb_exposed = false\r\ny1\r\n", u"x1<br>y1"},
      {"empty module", "e.bas", "", u""},
      {"LF and CR line ends", "m.bas", "first\nx1\ry1", u"x1<br>y1"},
      {"line ends of every kind among CR LF lines and markers", "m.bas",
       "first\r\nx1\r\nx2\nx3\r\nATTRIBUTE VB_EXPOSED = FALSE\r\nx4\r\nx5\rx6\r\n\r\nx7\r",
       u"x1<br>x2<br>x3<br>x4<br>x5<br>x6<br><br>x7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(documentFile(c.file, c.bytes), c.body);
    EXPECT_EQ(view.fileStatus(1), FileStatus::Listed);
    // The buffer must be empty after a page is written, or its text would run into the next case,
    // which uses the same buffer.
    EXPECT_EQ(buffer.text(), "");
  }
}

// The .bas file's first line is dropped, so only the Dim line is left. The byte E9 must come out
// as that one byte, while &, < and > in the comment are escaped.
TEST_F(SourcePage, WritesTheColouredPageInWindows1252) {
  dir.write("Mod1.bas",
            "Attribute VB_Name = \"Mod1\"\r\n"
            "Dim s As String ' caf\xe9 & <b>\r\n");
  writeSourcePage(view, buffer, test::loadedLists(), slots, dir.text("Mod1.bas"), page, 1, inputs);
  EXPECT_EQ(readBytes(dir.file("page.html")),
            "<HTML><TITLE>Source Code</TITLE><BODY><PRE>"
            "<FONT COLOR=\"#00007F\">Dim</FONT> s <FONT COLOR=\"#00007F\">As</FONT> "
            "<FONT COLOR=\"#00007F\">String</FONT> <FONT COLOR=\"#007F00\">' caf\xe9 &amp; "
            "&lt;b&gt;</FONT>"
            "</PRE></BODY></HTML>\r\n");
  EXPECT_EQ(view.fileStatus(1), FileStatus::Listed);
}

TEST_F(SourcePage, KeepsIndentationAndBlanks) {
  EXPECT_EQ(documentFile("m.bas", "first\r\n    x  =  1\r\n\tyy\r\n"), u"    x  =  1<br>\tyy");
}

TEST_F(SourcePage, MissingSourceMarksTheRowAndWritesNothing) {
  dir.write("page.html", "from an earlier run");
  writeSourcePage(view, buffer, test::loadedLists(), slots, dir.text("Missing.frm"), page, 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("page.html")), "from an earlier run");
  // The status is already Error from the first call, so this one only shows that no new page file
  // is created.
  writeSourcePage(view, buffer, test::loadedLists(), slots, dir.text("Missing.frm"),
                  dir.text("new.html"), 1, inputs);
  EXPECT_FALSE(std::filesystem::exists(dir.file("new.html")));
}

TEST_F(SourcePage, UnwritablePageMarksTheRowAndReturns) {
  const std::u16string source = dir.write("m.bas", "first\r\ndim x\r\n");
  std::filesystem::create_directory(dir.file("folder.html"));
  // One target lies in a folder that does not exist, the other is itself a folder.
  for (const std::u16string& target : {dir.text("no/such/page.html"), dir.text("folder.html")}) {
    SCOPED_TRACE(toUtf8(target));
    // Set back on each pass, so that the Error below comes from this target and not from the one
    // before.
    view.setFileStatus(1, FileStatus::Writing);
    writeSourcePage(view, buffer, test::loadedLists(), slots, source, target, 1, inputs);
    EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
    // Colouring also recases dim to Dim. On the second pass a single line is still expected, so
    // the writer must clear the buffer before it fills it.
    EXPECT_EQ(buffer.text(), "Dim x\r\n");  // the buffer keeps what it had
  }
  EXPECT_EQ(readBytes(dir.file("m.bas")), "first\r\ndim x\r\n");
  // The next page starts from an empty buffer.
  view.setFileStatus(1, FileStatus::Writing);
  EXPECT_EQ(documentFile("n.bas", "first\r\nx1\r\n"), u"x1");
  // Still Writing: a page that succeeds does not set the status, and the caller has to move it on.
  EXPECT_EQ(view.fileStatus(1), FileStatus::Writing);
}

TEST_F(SourcePage, NeverWritesOverItsSource) {
  const std::string bytes = "first\r\ndim x\r\n";
  const std::u16string source = dir.write("m.bas", bytes);
  inputs.protect(source);
  // Source and page are the same path here; the guard passed in has to stop the write before the
  // file is opened and emptied.
  writeSourcePage(view, buffer, test::loadedLists(), slots, source, source, 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("m.bas")), bytes);
}

TEST_F(SourcePage, NeverWritesOverItsSourceThroughALink) {
  const std::string bytes = "first\r\ndim x\r\n";
  const std::u16string source = dir.write("m.bas", bytes);
  std::error_code ec;
  // The link has another name than the source but leads to the same file, so comparing the path
  // texts would not be enough. The overload with an error code reports a refusal without throwing,
  // and the test is then skipped.
  std::filesystem::create_symlink(dir.file("m.bas"), dir.file("msrc.html"), ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  inputs.protect(source);
  writeSourcePage(view, buffer, test::loadedLists(), slots, source, dir.text("msrc.html"), 1, inputs);
  EXPECT_EQ(view.fileStatus(1), FileStatus::Error);
  EXPECT_EQ(readBytes(dir.file("m.bas")), bytes);
}

}  // namespace
}  // namespace qm
