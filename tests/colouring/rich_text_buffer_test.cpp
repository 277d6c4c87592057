#include "colouring/rich_text_buffer.h"

#include <gtest/gtest.h>

#include "support/errors.h"

#include <functional>
#include <random>
#include <vector>

#include "coloured_text.h"
#include "colouring/keyword_lists.h"
#include "platform/error.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace qm {
namespace {

using test::colourCodes;
using test::TempDir;

using test::errorNumberOf;

TEST(RichTextBuffer, SelectsColoursAndReplaces) {
  RichTextBuffer buffer;
  buffer.setText(u"dim x as integer");
  EXPECT_EQ(buffer.selStart(), 0);
  EXPECT_EQ(buffer.selLength(), 0);
  EXPECT_EQ(colourCodes(buffer), "................");

  buffer.setSelStart(6);
  buffer.setSelLength(2);
  EXPECT_EQ(buffer.selText(), u"as");
  buffer.setSelColor(kKeywordBlue);
  EXPECT_EQ(colourCodes(buffer), "......kk........");
  buffer.setSelText(u"As");
  EXPECT_EQ(buffer.text(), u"dim x As integer");
  EXPECT_EQ(buffer.selStart(), 8);
  EXPECT_EQ(buffer.selLength(), 0);

  // Setting the start empties the selection; both are cut at the end of the text.
  buffer.setSelLength(3);
  buffer.setSelStart(9);
  EXPECT_EQ(buffer.selLength(), 0);
  buffer.setSelLength(100);
  EXPECT_EQ(buffer.selLength(), 7);
  EXPECT_EQ(buffer.selText(), u"integer");
  buffer.setSelStart(100);
  EXPECT_EQ(buffer.selStart(), 16);
  EXPECT_EQ(buffer.selText(), u"");

  // With nothing selected the colour goes to the text put in afterwards.
  buffer.setSelStart(0);
  buffer.setSelColor(kCommentGreen);
  EXPECT_EQ(colourCodes(buffer), "......kk........");
  buffer.setSelText(u"' ");
  EXPECT_EQ(buffer.text(), u"' dim x As integer");
  EXPECT_EQ(colourCodes(buffer), "cc......kk........");

  // A replacement of another length.
  buffer.setSelStart(2);
  buffer.setSelLength(5);
  buffer.setSelColor(kBlack);
  buffer.setSelText(u"n");
  EXPECT_EQ(buffer.text(), u"' n As integer");
  EXPECT_EQ(colourCodes(buffer), "cc..kk........");

  // setText gives the whole text the colour last set and puts the selection at the start.
  buffer.setSelStart(4);
  buffer.setSelColor(kKeywordBlue);
  buffer.setText(u"ab");
  EXPECT_EQ(colourCodes(buffer), "kk");
  EXPECT_EQ(buffer.selStart(), 0);

  // Text taken from the buffer itself.
  buffer.setSelStart(1);
  buffer.setSelText(std::u16string_view(buffer.text()).substr(0, 2));
  EXPECT_EQ(buffer.text(), u"aabb");
  buffer.setText(buffer.text());
  EXPECT_EQ(buffer.text(), u"aabb");
  buffer.setText(u"");
  EXPECT_EQ(buffer.text(), u"");
}

TEST(RichTextBuffer, RefusesNegativeSelectionsAndPositionsOutside) {
  RichTextBuffer buffer;
  buffer.setText(u"abc");
  std::u16string description;
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelStart(-1); }, &description), 380);
  EXPECT_EQ(description, u"Invalid property value");
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelLength(-1); }), 380);
  EXPECT_EQ(errorNumberOf([&] { buffer.colourAt(3); }), err::InvalidProcedureCall);
  EXPECT_EQ(buffer.text(), u"abc");
}

// Random edits against a plain model of text and colours: wherever the gap stands, the
// buffer holds the same characters and colours.
TEST(RichTextBuffer, EditsAgreeWithAPlainModel) {
  std::mt19937 random(7);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::uint32_t colours[] = {kBlack, kKeywordBlue, kCommentGreen, 0x123456, 0xFFFFFF};
  RichTextBuffer buffer;
  std::u16string text;
  std::vector<std::uint32_t> model;
  std::uint32_t current = kBlack;
  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(step);
    std::size_t action = below(20);
    if (action == 0) {
      std::u16string fresh(below(50), u'a');
      for (auto& c : fresh) c = static_cast<char16_t>(u'a' + below(26));
      buffer.setText(fresh);
      text = fresh;
      model.assign(text.size(), current);
    } else if (action < 4) {
      current = colours[below(std::size(colours))];
      buffer.setSelColor(current);
      std::size_t start = buffer.selStart();
      for (std::size_t k = 0; k < static_cast<std::size_t>(buffer.selLength()); ++k)
        model[start + k] = current;
    } else if (action == 4) {
      ASSERT_EQ(buffer.text(), text);
    } else if (action < 8) {
      std::size_t start = below(text.size() + 1);
      buffer.setSelStart(static_cast<std::int32_t>(start));
      buffer.setSelLength(static_cast<std::int32_t>(below(30)));
      ASSERT_EQ(buffer.selText(), text.substr(start, static_cast<std::size_t>(buffer.selLength())));
    } else {
      std::size_t start = below(text.size() + 1);
      std::size_t length = below(std::min<std::size_t>(text.size() - start, 6) + 1);
      std::u16string insert(below(7), u'x');
      for (auto& c : insert) c = static_cast<char16_t>(u'A' + below(26));
      buffer.setSelStart(static_cast<std::int32_t>(start));
      buffer.setSelLength(static_cast<std::int32_t>(length));
      ASSERT_EQ(buffer.selText(), text.substr(start, length));
      buffer.setSelText(insert);
      text.replace(start, length, insert);
      model.erase(model.begin() + start, model.begin() + start + length);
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
  buffer.setText(std::u16string(300, u'x'));
  // One character coloured again and again: the colours it no longer has are dropped.
  buffer.setSelStart(0);
  buffer.setSelLength(1);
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
  EXPECT_EQ(errorNumberOf([&] { buffer.setSelColor(9999); }), err::Overflow);
  buffer.setSelColor(kCommentGreen);
  EXPECT_EQ(buffer.colourAt(299), kCommentGreen);
}

constexpr std::string_view kRtfHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue127;\\red0\\green127\\blue0;}\r\n"
    "\\deflang1033\\pard\\plain\\f0\\fs20 ";

struct ColouredRange {
  std::size_t start;
  std::size_t length;
  std::uint32_t colour;
};

TEST(RtfWriter, WritesTheConverterDialect) {
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<ColouredRange> colours;
    std::string body;  // between the header and the closing brace
  } cases[] = {
      {"empty buffer: no paragraph", u"", {}, ""},
      {"one line", u"x = 1\r\n", {}, "x = 1\r\n\\par "},
      {"last line without a line end", u"abc", {}, "abc\r\n\\par "},
      {"empty line", u"a\r\n\r\nb\r\n", {}, "a\r\n\\par \r\n\\par b\r\n\\par "},
      {"blanks after a paragraph mark", u"a\r\n  b\r\n", {}, "a\r\n\\par   b\r\n\\par "},
      {"keyword run", u"Dim x\r\n", {{0, 3, kKeywordBlue}},
       "\\plain\\f0\\fs20\\cf1 Dim\\plain\\f0\\fs20  x\r\n\\par "},
      {"colour off before the last paragraph mark", u"' c\r\n", {{0, 3, kCommentGreen}},
       "\\plain\\f0\\fs20\\cf2 ' c\\plain\\f0\\fs20 \r\n\\par "},
      {"colour switched lazily after line ends", u"'a\r\n'b\r\nc", {{0, 6, kCommentGreen}},
       "\\plain\\f0\\fs20\\cf2 'a\r\n\\par 'b\r\n\\par \\plain\\f0\\fs20 c\r\n\\par "},
      {"braces, backslash, tab", u"\\{}\tx", {}, "\\\\\\{\\}\\tab x\r\n\\par "},
      {"backslash before a line end", u"a\\\r\nb\\c\\", {}, "a\\'5c\r\n\\par b\\\\c\\'5c\r\n\\par "},
      {"Windows-1252 above 127", u"\u00e9\u20ac\u0081\u00ff\u00a0", {},
       "\\'e9\\'80\\'81\\'ff\\'a0\r\n\\par "},
      {"control characters", u"\x01\x0c\x7f", {}, "\\'01\\'0c\\'7f\r\n\\par "},
      {"NUL stays raw", std::u16string(u"a\0b", 3), {}, std::string("a\0b\r\n\\par ", 10)},
      {"lone CR and LF", u"a\rb\nc", {}, "a\\'0db\\'0ac\r\n\\par "},
      {"no Windows-1252 byte", u"\u4e2d\U0001F600", {},
       "\\u20013 ?\\u-10179 ?\\u-8704 ?\r\n\\par "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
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

TEST(RtfWriter, AddsOtherColoursToTheTable) {
  RichTextBuffer buffer;
  buffer.setText(u"xy");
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
  const std::u16string path = dir.write("page.html", std::string(5000, 'z'));  // replaced
  RichTextBuffer buffer;
  buffer.setText(u"Dim s\r\n' caf\u00e9\r\n");
  buffer.setSelLength(3);
  buffer.setSelColor(kKeywordBlue);
  const std::string rtf = buffer.rtf();
  buffer.saveFile(path, kRtfFile);
  EXPECT_EQ(test::readBytes(dir.file("page.html")), rtf);

  buffer.setSelStart(2);
  buffer.loadFile(path, kPlainTextFile);
  EXPECT_EQ(buffer.text(), decodeWindows1252(rtf));
  EXPECT_NE(buffer.text().find(u"\r\n\\par "), std::u16string::npos);
  EXPECT_EQ(buffer.selStart(), 0);
  EXPECT_EQ(colourCodes(buffer), std::string(rtf.size(), 'k'));  // the colour last set
}

// A loaded file is kept as its bytes until its characters are asked for or a character
// comes in that they cannot hold; the storage of a longer file loaded before shows
// nothing of itself.
TEST(RichTextBufferFiles, KeepsALoadedFileAsItsBytes) {
  TempDir dir;
  const std::string longer = "{\\rtf1 long first file \xe9\x80\x81\r\n\\par }\r\n";
  using namespace std::string_literals;
  const std::string shorter = "caf\xe9\r\n\x00z"s;
  RichTextBuffer buffer;
  buffer.loadFile(dir.write("a.html", longer), kPlainTextFile);
  ASSERT_TRUE(buffer.textBytes().has_value());
  EXPECT_EQ(*buffer.textBytes(), longer);
  buffer.loadFile(dir.write("b.html", shorter), kPlainTextFile);
  ASSERT_TRUE(buffer.textBytes().has_value());
  EXPECT_EQ(*buffer.textBytes(), shorter);
  EXPECT_EQ(buffer.size(), 8u);

  struct Case {
    const char* name;
    std::function<void(RichTextBuffer&)> use;
    std::u16string text;  // afterwards
    const char* bytes;    // afterwards, or nullptr when the content is characters now
  } cases[] = {
      {"text read", [](RichTextBuffer& b) { (void)b.text(); }, u"caf\u00e9\r\n\0z"s, nullptr},
      {"selection coloured",
       [](RichTextBuffer& b) {
         b.setSelLength(3);
         b.setSelColor(kKeywordBlue);
       },
       u"caf\u00e9\r\n\0z"s, "caf\xe9\r\n"},
      {"selection read",
       [](RichTextBuffer& b) {
         b.setSelStart(3);
         b.setSelLength(1);
         EXPECT_EQ(b.selText(), u"\u00e9");
       },
       u"caf\u00e9\r\n\0z"s, "caf\xe9\r\n"},
      {"ASCII put in",
       [](RichTextBuffer& b) {
         b.setSelLength(1);
         b.setSelText(u"C");
       },
       u"Caf\u00e9\r\n\0z"s, "Caf\xe9\r\n"},
      {"characters of the code page put in",
       [](RichTextBuffer& b) {
         b.setSelStart(2);
         b.setSelLength(2);
         b.setSelText(u"\u20ac\u00c9");
       },
       u"ca\u20ac\u00c9\r\n\0z"s, "ca\x80\xc9\r\n"},
      {"a character without a byte put in",
       [](RichTextBuffer& b) {
         b.setSelLength(1);
         b.setSelText(u"\u4e2d");
       },
       u"\u4e2daf\u00e9\r\n\0z"s, nullptr},
      {"text of another length put in",
       [](RichTextBuffer& b) {
         b.setSelLength(1);
         b.setSelText(u"CC");
       },
       u"CCaf\u00e9\r\n\0z"s, nullptr},
      {"text set", [](RichTextBuffer& b) { b.setText(u"new"); }, u"new", nullptr},
  };
  const std::u16string path = dir.write("c.html", shorter);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer.setSelColor(kBlack);
    buffer.loadFile(path, kPlainTextFile);
    c.use(buffer);
    ASSERT_EQ(buffer.textBytes().has_value(), c.bytes != nullptr);
    // The bytes shown before the NUL, which the table cannot hold; the rest after it.
    if (c.bytes) {
      EXPECT_EQ(*buffer.textBytes(), c.bytes + "\x00z"s);
    }
    EXPECT_EQ(buffer.text(), c.text);
  }
  buffer.loadFile(path, kPlainTextFile);
  buffer.setSelLength(3);
  buffer.setSelColor(kKeywordBlue);
  EXPECT_EQ(colourCodes(buffer), "kkk.....");
  EXPECT_NE(buffer.rtf().find("\\cf1 caf"), std::string::npos);
}

// The selection operations on plain text and a colour per character.
struct SelectionModel {
  std::u16string text;
  std::vector<std::uint32_t> colours;
  std::size_t first = 0;
  std::size_t count = 0;
  std::uint32_t colour = kBlack;

  void setSelStart(std::int32_t start) {
    first = std::min(static_cast<std::size_t>(start), text.size());
    count = 0;
  }
  void setSelLength(std::int32_t length) {
    count = std::min(static_cast<std::size_t>(length), text.size() - first);
  }
  std::int32_t selLength() const { return static_cast<std::int32_t>(count); }
  void setSelColor(std::uint32_t c) {
    colour = c & 0xFFFFFF;
    for (std::size_t k = first; k < first + count; ++k) colours[k] = colour;
  }
  void setSelText(const std::u16string& t) {
    text.replace(first, count, t);
    colours.erase(colours.begin() + static_cast<std::ptrdiff_t>(first),
                  colours.begin() + static_cast<std::ptrdiff_t>(first + count));
    colours.insert(colours.begin() + static_cast<std::ptrdiff_t>(first), t.size(), colour);
    first += t.size();
    count = 0;
  }
};

// Content put in as bytes and the same content put in as its characters behave the same
// under every operation: the same text, colours and RTF, the same colouring.
TEST(RichTextBufferBytes, BehaveAsTheirCharacters) {
  using namespace std::string_literals;
  loadKeywordLists();
  std::mt19937 random(77);
  const std::u16string pieces[] = {u"Dim", u"x", u"\u20ac", u"\u00e9", u"\u4e2d", u"\r\n", u"'",
                                   u"\"", u"{", u"\\", u"\t", u"REM", u"\0"s, u"\x81", u"ab"};
  const std::uint32_t colours[] = {kBlack, kKeywordBlue, kCommentGreen, 0x123456};
  for (int n = 0; n < 400; ++n) {
    SCOPED_TRACE(n);
    // Bytes of every value among pieces of code.
    const char* const code[] = {"Dim ", "x As Integer", "LEN(", "' c", "\r\n", "Rem r\xe9",
                                "\"s\"\"q\"", "#If ", "GetAllSettings", "Text1.Text", "rem"};
    std::string bytes;
    for (int k = static_cast<int>(random() % 200); k > 0; --k) {
      if (random() % 2)
        bytes += static_cast<char>(random() % 256);
      else
        bytes += code[random() % std::size(code)];
    }
    RichTextBuffer asBytes;
    RichTextBuffer asText;
    asBytes.setTextBytes(bytes);
    asText.setText(decodeWindows1252(bytes));
    if (random() % 2) {
      colourSource(asBytes);
      colourSource(asText);
    }
    // What the operations below do, worked out on plain text and colours.
    SelectionModel model;
    model.text = asText.text();
    for (std::size_t p = 0; p < model.text.size(); ++p) model.colours.push_back(asText.colourAt(p));
    bool colourSet = false;
    for (int op = static_cast<int>(random() % 8); op > 0; --op) {
      const auto start = static_cast<std::int32_t>(random() % (bytes.size() + 2));
      const auto length = static_cast<std::int32_t>(random() % 20);
      const auto otherLength = static_cast<std::int32_t>(random() % 20);
      const std::uint32_t colour = colours[random() % std::size(colours)];
      const std::uint32_t otherColour = colours[random() % std::size(colours)];
      std::u16string text;
      for (int k = static_cast<int>(random() % 8); k > 0; --k)
        text += pieces[random() % std::size(pieces)];
      const bool sameLength = random() % 3 != 0;
      const bool put = random() % 2 == 0 || op == 1;
      // Colour and put in, colour twice, colour and then select anew, or put in without
      // colouring.
      const int order = colourSet ? static_cast<int>(random() % 4) : 0;
      colourSet = true;
      auto apply = [&](auto& b) {
        b.setSelStart(start);
        b.setSelLength(length);
        if (order != 3) b.setSelColor(colour);
        if (order == 1) b.setSelColor(otherColour);
        if (order == 2) b.setSelLength(otherLength);
        if (put) {
          std::u16string replacement = text;
          if (sameLength) replacement.resize(static_cast<std::size_t>(b.selLength()), u'q');
          b.setSelText(replacement);
        }
      };
      apply(asBytes);
      apply(asText);
      apply(model);
    }
    ASSERT_EQ(asText.text(), model.text);
    for (std::size_t p = 0; p < model.text.size(); ++p)
      ASSERT_EQ(asText.colourAt(p), model.colours[p]) << "at " << p;
    EXPECT_EQ(asBytes.rtf(), asText.rtf());
    EXPECT_EQ(colourCodes(asBytes), colourCodes(asText));
    EXPECT_EQ(asBytes.text(), asText.text());
  }
}

TEST(RichTextBufferFiles, FailuresPassToTheCaller) {
  TempDir dir;
  RichTextBuffer buffer;
  buffer.setText(u"keep");
  std::u16string description;
  const std::u16string missingFolder = dir.text("no/such/page.html");
  EXPECT_EQ(errorNumberOf([&] { buffer.saveFile(missingFolder, kRtfFile); }, &description),
            err::PathNotFound);
  EXPECT_EQ(description, u"Path not found: " + missingFolder);
  const std::u16string missingFile = dir.text("missing.html");
  EXPECT_EQ(errorNumberOf([&] { buffer.loadFile(missingFile, kPlainTextFile); }, &description),
            err::FileNotFound);
  EXPECT_EQ(description, u"File not found: " + missingFile);
  EXPECT_EQ(buffer.text(), u"keep");

  // Only RTF is written and only plain text read.
  const std::u16string page = dir.write("page.html", "old");
  EXPECT_EQ(errorNumberOf([&] { buffer.saveFile(page, kPlainTextFile); }), err::InvalidProcedureCall);
  EXPECT_EQ(errorNumberOf([&] { buffer.loadFile(page, kRtfFile); }), err::InvalidProcedureCall);
  EXPECT_EQ(test::readBytes(dir.file("page.html")), "old");
}

}  // namespace
}  // namespace qm
