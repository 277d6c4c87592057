/*
 * Drives a text buffer that is edited through a selection, and compares its characters, its
 * colours and the RTF it writes with expected values. An edit sets the selection start, then the
 * length, then a colour or a replacement text; the start has to come first because setting it
 * empties the selection. The colour last set outlives the selection and colours whatever text is
 * put in or loaded later, so the order of the steps within a test matters. The tests go from
 * single edits, through random edits against a model, to the RTF text and to files.
 */
#include "colouring/rich_text_buffer.h"

#include <gtest/gtest.h>

#include "support/errors.h"

#include <functional>
#include <random>
#include <vector>

#include "coloured_text.h"
#include "platform/error.h"
#include "platform/input_guard.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::colourCodes;
using test::TempDir;

using test::errorNumberOf;

// One buffer is carried through the whole test, so each expected string builds on the edits before
// it.
TEST(RichTextBuffer, SelectsColoursAndReplaces) {
  RichTextBuffer buffer;
  buffer.setText("dim x as integer");
  EXPECT_EQ(buffer.selStart(), 0);
  EXPECT_EQ(buffer.selLength(), 0);
  EXPECT_EQ(colourCodes(buffer), "................");

  // Positions count from 0: "as" fills positions 6 and 7. Replacing it leaves an empty selection
  // just behind the new text, at 6 + 2 = 8.
  buffer.setSelStart(6);
  buffer.setSelLength(2);
  EXPECT_EQ(buffer.selText(), "as");
  buffer.setSelColor(kKeywordBlue);
  EXPECT_EQ(colourCodes(buffer), "......kk........");
  buffer.setSelText("As");
  EXPECT_EQ(buffer.text(), "dim x As integer");
  EXPECT_EQ(buffer.selStart(), 8);
  EXPECT_EQ(buffer.selLength(), 0);

  // Setting the start empties the selection; both are cut at the end of the text.
  buffer.setSelLength(3);
  buffer.setSelStart(9);
  EXPECT_EQ(buffer.selLength(), 0);
  // From position 9 just 7 of the 16 characters are left, so a length of 100 becomes 7.
  buffer.setSelLength(100);
  EXPECT_EQ(buffer.selLength(), 7);
  EXPECT_EQ(buffer.selText(), "integer");
  buffer.setSelStart(100);
  EXPECT_EQ(buffer.selStart(), 16);
  EXPECT_EQ(buffer.selText(), "");

  // With nothing selected the colour goes to the text put in afterwards.
  buffer.setSelStart(0);
  buffer.setSelColor(kCommentGreen);
  EXPECT_EQ(colourCodes(buffer), "......kk........");
  buffer.setSelText("' ");
  EXPECT_EQ(buffer.text(), "' dim x As integer");
  EXPECT_EQ(colourCodes(buffer), "cc......kk........");

  // A replacement of another length.
  buffer.setSelStart(2);
  // The five characters "dim x" shrink to "n", so the blue "As" moves from positions 8 and 9 to 4
  // and 5 and has to take its colour along.
  buffer.setSelLength(5);
  buffer.setSelColor(kBlack);
  buffer.setSelText("n");
  EXPECT_EQ(buffer.text(), "' n As integer");
  EXPECT_EQ(colourCodes(buffer), "cc..kk........");

  // setText gives the whole text the colour last set and puts the selection at the start.
  buffer.setSelStart(4);
  buffer.setSelColor(kKeywordBlue);
  buffer.setText("ab");
  EXPECT_EQ(colourCodes(buffer), "kk");
  EXPECT_EQ(buffer.selStart(), 0);

  // Text taken from the buffer itself.
  buffer.setSelStart(1);
  // Inserting "ab" at position 1 of "ab" gives "a" + "ab" + "b". The argument comes from the
  // buffer under change, so the edit must not spoil it before it is used.
  buffer.setSelText(buffer.text().substr(0, 2));
  EXPECT_EQ(buffer.text(), "aabb");
  buffer.setText(buffer.text());
  EXPECT_EQ(buffer.text(), "aabb");
  buffer.setText("");
  EXPECT_EQ(buffer.text(), "");
}

// Negative values raise an error, while values past the end are cut. Reading a colour has no such
// cut: in "abc" the last valid position is 2, and 3 already fails.
TEST(RichTextBuffer, RefusesNegativeSelectionsAndPositionsOutside) {
  RichTextBuffer buffer;
  buffer.setText("abc");
  std::u16string description;
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelStart(-1); }, &description), 380);
  EXPECT_EQ(description, u"Invalid property value");
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelLength(-1); }), 380);
  EXPECT_EQ(errorNumberOf([&] { buffer.colourAt(3); }), err::InvalidProcedureCall);
  EXPECT_EQ(buffer.text(), "abc");
}

// Random edits against a plain model of text and colours: after every kind of edit the
// buffer holds the same characters and colours.
TEST(RichTextBuffer, EditsAgreeWithAPlainModel) {
  std::mt19937 random(7);
  // Gives a number from 0 to n - 1. n must be at least 1, as n - 1 would wrap around at 0; callers
  // whose range can be empty therefore add 1.
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::uint32_t colours[] = {kBlack, kKeywordBlue, kCommentGreen, 0x123456, 0xFFFFFF};
  RichTextBuffer buffer;
  std::string text;
  std::vector<std::uint32_t> model;
  std::uint32_t current = kBlack;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    // The ranges set the mix: of 20 values, 1 replaces the whole text, 3 set a colour, 1 compares
    // the text, 3 select and 12 replace a part.
    std::size_t action = below(20);
    if (action == 0) {
      std::string fresh(below(50), 'a');
      for (auto& c : fresh) c = static_cast<char>('a' + below(26));
      buffer.setText(fresh);
      text = fresh;
      model.assign(text.size(), current);
    } else if (action < 4) {
      current = colours[below(std::size(colours))];
      buffer.setSelColor(current);
      // The selection is whatever an earlier step left. After a replacement it is empty, and then
      // the colour counts for later text only and the model stays as it is.
      std::size_t start = buffer.selStart();
      for (std::size_t k = 0; k < static_cast<std::size_t>(buffer.selLength()); ++k)
        model[start + k] = current;
    } else if (action == 4) {
      ASSERT_EQ(buffer.text(), text);
    } else if (action < 8) {
      std::size_t start = below(text.size() + 1);
      buffer.setSelStart(static_cast<std::int32_t>(start));
      // The length may reach past the end of the text, so the comparison below asks the buffer for
      // the length it really took.
      buffer.setSelLength(static_cast<std::int32_t>(below(30)));
      ASSERT_EQ(buffer.selText(), text.substr(start, static_cast<std::size_t>(buffer.selLength())));
    } else {
      std::size_t start = below(text.size() + 1);
      // At most 6 characters, and no more than remain after start, so that the model's iterators
      // stay inside. Length and insert can each be empty, which covers plain insertion, plain
      // deletion and an edit that changes nothing.
      std::size_t length = below(std::min<std::size_t>(text.size() - start, 6) + 1);
      std::string insert(below(7), 'x');
      for (auto& c : insert) c = static_cast<char>('A' + below(26));
      buffer.setSelStart(static_cast<std::int32_t>(start));
      buffer.setSelLength(static_cast<std::int32_t>(length));
      ASSERT_EQ(buffer.selText(), text.substr(start, length));
      buffer.setSelText(insert);
      text.replace(start, length, insert);
      model.erase(model.begin() + start, model.begin() + start + length);
      // New characters get the colour last set, not the colour of the characters they replace.
      model.insert(model.begin() + start, insert.size(), current);
      ASSERT_EQ(buffer.selStart(), static_cast<std::int32_t>(start + insert.size()));
    }
    ASSERT_EQ(buffer.size(), text.size());
    for (std::size_t p = 0; p < text.size(); ++p) ASSERT_EQ(buffer.colourAt(p), model[p]) << p;
  }
  EXPECT_EQ(buffer.text(), text);
}

TEST(RichTextBuffer, KeepsAtMostTwoHundredFiftySixColoursInUse) {
  RichTextBuffer buffer;
  buffer.setText(std::string(300, 'x'));
  // One character coloured again and again: the colours it no longer has are dropped.
  buffer.setSelStart(0);
  buffer.setSelLength(1);
  // A thousand colours pass through one character, far more than the table holds, so this works
  // only if entries no longer in use are given up.
  for (std::uint32_t c = 1000; c < 2000; ++c) buffer.setSelColor(c);
  EXPECT_EQ(buffer.colourAt(0), 1999u);
  // 253 colours of their own besides the three fixed ones fill the table.
  for (std::uint32_t k = 0; k < 253; ++k) {
    buffer.setSelStart(static_cast<std::int32_t>(k));
    buffer.setSelLength(1);
    buffer.setSelColor(5000 + k);
  }
  EXPECT_EQ(buffer.colourAt(0), 5000u);
  EXPECT_EQ(buffer.colourAt(252), 5252u);
  buffer.setSelStart(299);
  buffer.setSelLength(1);
  // With 253 + 3 = 256 colours in the table, 9999 would be the 257th. Comment green is one of the
  // fixed three and needs no new entry, so it is still accepted below.
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelColor(9999); }), err::Overflow);
  buffer.setSelColor(kCommentGreen);
  EXPECT_EQ(buffer.colourAt(299), kCommentGreen);
}

// What precedes the text when just the three fixed colours are in the table: black is entry 0,
// keyword blue 1 and comment green 2.
constexpr std::string_view kRtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue127;\\red0\\green127\\blue0;}\r\n"
    "\\deflang1033\\pard\\plain\\f0\\fs20 ";

// A stretch to colour before the RTF is written; start and length count bytes of the text, with CR
// and LF as one each.
struct ColouredRange {
  std::size_t start;
  std::size_t length;
  std::uint32_t colour;
};

// A colour change waits for the next visible character: in "'a", "'b", "c" the green range ends
// after "'b", yet the switch is written after the paragraph mark, right before "c". At the end of
// the text it comes before the last mark instead. A backslash is doubled, except before a line end
// or the text's end, where it becomes \'5c.
TEST(RtfWriter, WritesTheConverterDialect) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<ColouredRange> colours;
    std::string body;  // between the header and the closing brace
  } cases[] = {
      {"empty buffer: no paragraph", "", {}, ""},
      {"one line", "x = 1\r\n", {}, "x = 1\r\n\\par "},
      {"last line without a line end", "abc", {}, "abc\r\n\\par "},
      {"empty line", "a\r\n\r\nb\r\n", {}, "a\r\n\\par \r\n\\par b\r\n\\par "},
      {"blanks after a paragraph mark", "a\r\n  b\r\n", {}, "a\r\n\\par   b\r\n\\par "},
      {"keyword run", "Dim x\r\n", {{0, 3, kKeywordBlue}},
       "\\plain\\f0\\fs20\\cf1 Dim\\plain\\f0\\fs20  x\r\n\\par "},
      {"colour off before the last paragraph mark", "' c\r\n", {{0, 3, kCommentGreen}},
       "\\plain\\f0\\fs20\\cf2 ' c\\plain\\f0\\fs20 \r\n\\par "},
      {"colour switched lazily after line ends", "'a\r\n'b\r\nc", {{0, 6, kCommentGreen}},
       "\\plain\\f0\\fs20\\cf2 'a\r\n\\par 'b\r\n\\par \\plain\\f0\\fs20 c\r\n\\par "},
      {"braces, backslash, tab", "\\{}\tx", {}, "\\\\\\{\\}\\tab x\r\n\\par "},
      {"backslash before a line end", "a\\\r\nb\\c\\", {}, "a\\'5c\r\n\\par b\\\\c\\'5c\r\n\\par "},
      {"Windows-1252 above 127", "\xe9\x80\x81\xff\xa0", {},
       "\\'e9\\'80\\'81\\'ff\\'a0\r\n\\par "},
      {"control characters", "\x01\x0c\x7f", {}, "\\'01\\'0c\\'7f\r\n\\par "},
      {"DEL between letters", "a\x7f" "b", {}, "a\\'7fb\r\n\\par "},
      {"NUL stays raw", std::string("a\0b", 3), {}, std::string("a\0b\r\n\\par ", 10)},
      {"lone CR and LF", "a\rb\nc", {}, "a\\'0db\\'0ac\r\n\\par "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh buffer for each case, since the colour last set would otherwise tint the next case's
    // text.
    RichTextBuffer buffer;
    buffer.setText(c.text);
    for (const auto& range : c.colours) {
      buffer.setSelStart(static_cast<std::int32_t>(range.start));
      buffer.setSelLength(static_cast<std::int32_t>(range.length));
      buffer.setSelColor(range.colour);
    }
    EXPECT_EQ(buffer.rtf(), std::string(kRtfHeader) + c.body + "}\r\n");
  }
}

// The lowest byte of a colour is red: 0x123456 gives red 0x56 = 86, green 0x34 = 52 and blue 0x12
// = 18. It follows the fixed entries 0 to 2 and so becomes \cf3.
TEST(RtfWriter, AddsOtherColoursToTheTable) {
  RichTextBuffer buffer;
  buffer.setText("xy");
  buffer.setSelStart(1);
  buffer.setSelLength(1);
  buffer.setSelColor(0x123456);
  EXPECT_EQ(buffer.rtf(),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
            "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue127;\\red0\\green127\\blue0;"
            "\\red86\\green52\\blue18;}\r\n"
            "\\deflang1033\\pard\\plain\\f0\\fs20 x\\plain\\f0\\fs20\\cf3 y\\plain\\f0\\fs20 \r\n"
            "\\par }\r\n");
}

TEST(RichTextBufferFiles, SavesRtfAndLoadsItBackAsText) {
  TempDir dir;
  // The old file is longer than the RTF, so a save that left its tail in place would fail the byte
  // comparison.
  const std::u16string path = dir.write("page.html", std::string(5000, 'z'));  // replaced
  RichTextBuffer buffer;
  buffer.setText("Dim s\r\n' caf\xe9\r\n");
  // setText has put the selection at 0, so this selects "Dim".
  buffer.setSelLength(3);
  buffer.setSelColor(kKeywordBlue);
  const std::string rtf = buffer.rtf();
  buffer.saveFile(path, kRtfFile, InputGuard());
  EXPECT_EQ(test::readBytes(dir.file("page.html")), rtf);

  // Moves the selection away from 0, so that the 0 expected after loading must come from loadFile.
  buffer.setSelStart(2);
  buffer.loadFile(path, kPlainTextFile);
  EXPECT_EQ(buffer.text(), rtf);
  EXPECT_NE(buffer.text().find("\r\n\\par "), std::string::npos);
  EXPECT_EQ(buffer.selStart(), 0);
  EXPECT_EQ(colourCodes(buffer), std::string(rtf.size(), 'k'));  // the colour last set
}

// A loaded file is its bytes as they stand; the storage of a longer file loaded before
// shows nothing of itself, and text put in or coloured afterwards changes them in place.
TEST(RichTextBufferFiles, KeepsALoadedFileAsItsBytes) {
  TempDir dir;
  const std::string longer = "{\\rtf1 long first file \xe9\x80\x81\r\n\\par }\r\n";
  using namespace std::string_literals;
  // The s suffix keeps the NUL and the "z" behind it; a plain literal would end at the NUL. That
  // makes 8 bytes, CR and LF included.
  const std::string shorter = "caf\xe9\r\n\x00z"s;
  RichTextBuffer buffer;
  buffer.loadFile(dir.write("a.html", longer), kPlainTextFile);
  EXPECT_EQ(buffer.text(), longer);
  buffer.loadFile(dir.write("b.html", shorter), kPlainTextFile);
  EXPECT_EQ(buffer.text(), shorter);
  EXPECT_EQ(buffer.size(), 8u);
  buffer.setSelStart(2);
  buffer.setSelLength(2);
  buffer.setSelColor(kKeywordBlue);
  // Same length as the selected "f\xe9", so the bytes around it stay put; the new ones take the
  // blue just set.
  buffer.setSelText("\x80\xc9");
  EXPECT_EQ(buffer.text(), "ca\x80\xc9\r\n\x00z"s);
  EXPECT_EQ(colourCodes(buffer), "..kk....");
  EXPECT_NE(buffer.rtf().find("\\cf1 \\'80\\'c9"), std::string::npos);
}

TEST(RichTextBufferFiles, FailuresPassToTheCaller) {
  TempDir dir;
  const InputGuard noInputs;
  RichTextBuffer buffer;
  buffer.setText("keep");
  std::u16string description;
  const std::u16string missingFolder = dir.text("no/such/page.html");
  EXPECT_EQ(errorNumberOf([&] { buffer.saveFile(missingFolder, kRtfFile, noInputs); }, &description),
            err::PathNotFound);
  EXPECT_EQ(description, u"Path not found: " + missingFolder);
  const std::u16string missingFile = dir.text("missing.html");
  EXPECT_EQ(errorNumberOf([&] { buffer.loadFile(missingFile, kPlainTextFile); }, &description),
            err::FileNotFound);
  EXPECT_EQ(description, u"File not found: " + missingFile);
  // The failed load must leave the buffer's text as it was.
  EXPECT_EQ(buffer.text(), "keep");

  // Only RTF is written and only plain text read.
  const std::u16string page = dir.write("page.html", "old");
  // The refusal has to come before the file is opened for writing, as the old content is still
  // expected afterwards. The page exists, so the load below fails for its format and not for a
  // missing file.
  EXPECT_EQ(errorNumberOf([&] { buffer.saveFile(page, kPlainTextFile, noInputs); }), err::InvalidProcedureCall);
  EXPECT_EQ(errorNumberOf([&] { buffer.loadFile(page, kRtfFile); }), err::InvalidProcedureCall);
  EXPECT_EQ(test::readBytes(dir.file("page.html")), "old");
}

}  // namespace
}  // namespace qm
