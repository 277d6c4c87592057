/*
 * Drives the RTF to HTML conversion from the outside: markup goes in, and the tests compare the
 * HTML that comes back, the three colour slots filled from the colour table, and the error number
 * raised. Body cases are wrapped by markup(), which supplies the colour table and the marks around
 * a paragraph. The slots are shared by the whole file, so a test that looks at them puts known
 * values in first. Further tests take the helpers one by one and set the escape handling against a
 * plain search of the character table.
 */
#include "colouring/rtf_to_html.h"

#include <gtest/gtest.h>

#include "support/errors.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text.h"

namespace qm {
namespace {

// The first entry fills slot 0, so \cf1 picks the second entry and \cf2 the third. Blue 127 is 7F,
// which gives kFont1 its #00007F.
constexpr std::u16string_view kTable =
    u"{\\colortbl\\red0\\green0\\blue0;\\red0\\green0\\blue127;\\red0\\green127\\blue0;}";
constexpr std::u16string_view kFont1 = u"<FONT COLOR=\"#00007F\">";
constexpr std::u16string_view kFont2 = u"<FONT COLOR=\"#007F00\">";

// The markup of the usual dialect around one paragraph of body text.
std::u16string markup(std::u16string_view body) {
  // Both line ends matter: the body is found after CR LF and \deflang, and a paragraph ends at CR
  // LF and \par. The last two cases of ReadsTheBody leave out one each and expect no output.
  return std::u16string(kTable) + u"\r\n\\deflang1033 " + std::u16string(body) + u"\r\n\\par }";
}

// Joins views, so that the font constants can stand among literals without a conversion for each.
std::u16string cat(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (auto p : parts) out += p;
  return out;
}

using test::errorNumberOf;

// Holds whatever the last conversion left in it, across cases and tests.
ColourSlots slots;

void setSlots(std::u16string a, std::u16string b, std::u16string c) {
  slots.slot[0] = std::move(a);
  slots.slot[1] = std::move(b);
  slots.slot[2] = std::move(c);
}

// The conversion of markup written as text: the markup goes in as its Windows-1252 bytes
// and the page's bytes come back as their characters.
std::u16string convertRtfToHtml(std::u16string_view markupText) {
  std::string bytes;
  appendWindows1252(markupText, bytes);
  // The overload above hides the converter's name in this namespace; the call still reaches it
  // through the namespace of its ColourSlots argument.
  return decodeWindows1252(convertRtfToHtml(bytes, slots));
}

// Closers gather as switches open and are written at \plain or a closing brace, last opened first:
// \b\i x\plain gives </I></B>. A second colour switch adds an opener but no second closer. A
// closing brace writes the closers without dropping them, so {\b x}y} yields </B> twice.
TEST(ConvertRtfToHtml, ReadsTheBody) {
  struct Case {
    const char* name;
    std::u16string markup;
    std::u16string html;
  } cases[] = {
      {"bold run", markup(u"\\b text\\plain "), u"<B>text</B>"},
      {"colour run", markup(u"\\cf1 Dim\\plain x"), cat({kFont1, u"Dim</FONT>x"})},
      {"two colour switches, one plain", markup(u"\\cf1 a\\cf2 b\\plain c"),
       cat({kFont1, u"a", kFont2, u"b</FONT>c"})},
      {"closers in reverse order", markup(u"\\b\\i x\\plain\\b0 y"), u"<B><I>x</I></B>y"},
      {"every closing brace repeats the closers", markup(u"{\\b x}y}"), u"<B>x</B>y</B>"},
      {"markup characters", markup(u"a<b>c & d"), u"a&lt;b&gt;c &amp; d"},
      {"escape in lower case", markup(u"\\'e9"), u"\u00e9"},
      {"escape in upper case", markup(u"\\'E9"), u"\u00e9"},
      {"escape outside the table", markup(u"\\'ae"), u"\u00ae"},
      {"escape of 0x80", markup(u"\\'80"), u"\u20ac"},
      {"escape of 00 yields nothing", markup(u"a\\'00b"), u"ab"},
      {"escape of a control character", markup(u"\\'0c\\'0d"), u"\x0c\r"},
      {"tab", markup(u"\\tab x"), u"\tx"},
      {"tab running into a backslash", markup(u"\\tab\\f2 x"), u"x"},
      {"typographic characters", markup(u"\\bullet x\\emdash y\\lquote z\\rquote w"),
       u"\u2022x\u2014y\u2018z\u2019w"},
      {"double quotes", markup(u"\\ldblquote q\\rdblquote "), u"\u201cq\u201d"},
      {"control symbols", markup(u"\\~\\{\\}\\\\"), u" {}\\"},
      {"unknown word ending at a blank", markup(u"\\lang1033 x"), u"x"},
      {"switch-off word", markup(u"\\b0 x"), u"x"},
      {"word running into text", markup(u"\\u8226?abc def"), u"def"},
      {"cf10 counts as cf1", markup(u"\\cf10 q"), cat({kFont1, u"q"})},
      {"backslash before a line end", markup(u"a\\\r\nb"), u"a\r\nb"},
      {"blanks, tabs, quotes and NUL copied", markup(std::u16string(u"  \"\t\0", 5)),
       std::u16string(u"  \"\t\0", 5)},
      {"run start with a colour", markup(u"\\cf1 a\\plain\\f0\\fs20\\cf2 b\\plain\\f0\\fs20 c"),
       cat({kFont1, u"a</FONT>", kFont2, u"b</FONT>c"})},
      {"run start with cf12", markup(u"\\plain\\f0\\fs20\\cf12 q"), cat({kFont1, u"q"})},
      {"run start with a colour running into a word", markup(u"\\b x\\plain\\f0\\fs20\\cf1\\i y"),
       cat({u"<B>x</B>", kFont1, u"<I>y"})},
      {"run start running into another word", markup(u"\\plain\\f0\\fs20\\b x"), u"<B>x"},
      {"run start running into text", markup(u"\\plain\\f0\\fs20x y"), u"y"},
      {"par inside a paragraph and pard", markup(u"a\\par b\\pard\\parx c"), u"abc"},
      {"paragraphs", u"\r\n\\deflang1033 A\r\n\\par B\r\n\\par C", u"A<br>B"},
      {"empty paragraph", markup(u"A\r\n\\par \r\n\\par B"), u"A<br><br>B"},
      {"no CR LF before the body", cat({kTable, u"\\deflang1033 A\r\n\\par }"}), u""},
      {"no paragraph mark", cat({kTable, u"\r\n\\deflang1033 A\\par }"}), u""},
  };
  // No reset of the slots is needed here, because a case that switches colour brings kTable with
  // it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convertRtfToHtml(c.markup), c.html);
  }
}

// Old values in the slots show which ones a table writes: one complete entry replaces slot 0
// alone, while a missing table or closing brace turns all three black. Components are cut to 0 to
// 255, so 300 gives FF and -5 gives 00; 12.7 becomes 12, or 0C, and 1e1 is 10, or 0A.
TEST(ConvertRtfToHtml, ReadsTheColourTable) {
  struct Case {
    const char* name;
    std::u16string markup;
    std::u16string slots[3];
  } cases[] = {
      {"three entries", markup(u"x"), {u"#000000", u"#00007F", u"#007F00"}},
      {"one entry leaves the others", u"{\\colortbl\\red255\\green16\\blue1;}\r\n",
       {u"#FF1001", u"old1", u"old2"}},
      {"components above 255 and below 0", u"{\\colortbl\\red300\\green-5\\blue0;}",
       {u"#FF0000", u"old1", u"old2"}},
      {"decimal numbers rounded down", u"{\\colortbl\\red12.7\\green -0.5 \\blue1e1;}",
       {u"#0C000A", u"old1", u"old2"}},
      {"entries after the third are not read", cat({kTable.substr(0, kTable.size() - 1), u"x;}"}),
       {u"#000000", u"#00007F", u"#007F00"}},
      {"no closing brace", u"{\\colortbl\\red1\\green1\\blue1;", {u"#000000", u"#000000", u"#000000"}},
      {"no colour table", u"\r\n\\deflang x\r\n\\par ", {u"#000000", u"#000000", u"#000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setSlots(u"old0", u"old1", u"old2");
    // The HTML is dropped, as only the effect on the slots counts here.
    convertRtfToHtml(c.markup);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(slots.slot[k], c.slots[k]) << k;
  }
}

TEST(ConvertRtfToHtml, RaisesTypeMismatchAndOverflow) {
  // Counted from one, a brace right after the filler stands at 32767, the largest signed 16-bit
  // number. One more x moves the start of the colour table to 32768, which overflows.
  const std::u16string filler(32766, u'x');
  struct Case {
    const char* name;
    std::u16string markup;
    int error;
    // Shows how far the conversion came: an error in the second entry leaves slot 0 written and
    // the others old, while a bad escape in the body comes after the whole table was stored.
    std::u16string slots[3];  // after the error
  } cases[] = {
      {"empty entry", u"{\\colortbl ;\\red0\\green0\\blue127;}", err::TypeMismatch,
       {u"old0", u"old1", u"old2"}},
      {"component not a number", u"{\\colortbl\\red0\\green0\\blue0;\\redx\\green0\\blue0;}",
       err::TypeMismatch, {u"#000000", u"old1", u"old2"}},
      {"component beyond 16 bits", u"{\\colortbl\\red40000\\green0\\blue0;}", err::Overflow,
       {u"old0", u"old1", u"old2"}},
      {"blue is read first", u"{\\colortbl\\red40000\\green0\\bluex;}", err::TypeMismatch,
       {u"old0", u"old1", u"old2"}},
      {"colour table beyond position 32767", filler + u"x{\\colortbl\\red0\\green0\\blue0;}",
       err::Overflow, {u"old0", u"old1", u"old2"}},
      {"first brace beyond position 32767", filler + u"xx}", err::Overflow,
       {u"old0", u"old1", u"old2"}},
      {"escape that is no number", markup(u"\\'zz"), err::TypeMismatch,
       {u"#000000", u"#00007F", u"#007F00"}},
  };
  // The case with red 40000 and blue x tells the order of reading: red first would overflow, so
  // the expected type mismatch means that blue is converted before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setSlots(u"old0", u"old1", u"old2");
    EXPECT_EQ(errorNumberOf([&] { convertRtfToHtml(c.markup); }), c.error);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(slots.slot[k], c.slots[k]) << k;
  }
  // At position 32767 the first brace is still read.
  setSlots(u"old0", u"old1", u"old2");
  EXPECT_EQ(convertRtfToHtml(filler + u"}"), u"");
  // Slot 0 turning black shows that the call went past the brace search and treated the table as
  // absent, rather than stopping early with an empty result.
  EXPECT_EQ(slots.slot[0], u"#000000");
}

// Both markers are sought from the front of the text, and the end marker is not sought again
// behind the start. If either is missing the result is empty, not the rest of the text.
TEST(TextBetween, CutsBetweenTheFirstMarkers) {
  struct Case {
    std::u16string text, start, end, result;
  } cases[] = {
      {u"\\red12\\green3\\blue4;", u"\\red", u"\\green", u"12"},
      {u"\\red12\\green3\\blue4;", u"\\blue", u";", u"4"},
      {u"\\red1\\green2;", u"\\blue", u";", u""},
      {u"\\red1\\green2", u"\\red", u";", u""},
      {u"b;a\\red1;", u"\\red", u";", u""},  // the first ";" stands before the start
      {u"\\red\\green", u"\\red", u"\\green", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(textBetween(c.text, c.start, c.end), c.result) << toUtf8(c.text);
}

// Red is the lowest byte of the number and comes first in the HTML: 0x011020 has red 20, green 10
// and blue 01, hence #201001.
TEST(ToHtmlColour, WritesRedGreenBlue) {
  struct Case {
    std::int32_t colour;
    std::u16string html;
  } cases[] = {
      {0, u"#000000"},        {127 * 65536, u"#00007F"}, {127 * 256, u"#007F00"},
      {0x011020, u"#201001"}, {10, u"#0A0000"},          {16777215, u"#FFFFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(toHtmlColour(c.colour), c.html) << c.colour;
}

TEST(CharacterTable, HoldsTheWindows1252CharacterOfEveryKey) {
  // A record is eight characters of text padded with blanks, then a two-digit key in braces. The
  // size must hold before the loop cuts records out by position.
  ASSERT_EQ(CharacterTable.size(), 95u * 12u);
  std::u16string keys;
  for (std::size_t r = 0; r < 95; ++r) {
    std::u16string_view record = CharacterTable.substr(r * 12, 12);
    ASSERT_EQ(record[8], u'{');
    ASSERT_EQ(record[11], u'}');
    int code = std::stoi(toUtf8(record.substr(9, 2)), nullptr, 16);
    // Key 00 stands for no character at all, so its field is expected to be blank.
    std::u16string expected = code == 0 ? u"" : std::u16string(1, decodeWindows1252(static_cast<unsigned char>(code)));
    EXPECT_EQ(record.substr(0, 8), expected + std::u16string(8 - expected.size(), u' ')) << code;
    keys += record.substr(9, 2);
  }
  // Pins the order of the records at both ends of the table, which the checks inside the loop do
  // not cover.
  EXPECT_TRUE(keys.starts_with(u"00a9b4abbba1bfc0e0"));
  EXPECT_TRUE(keys.ends_with(u"d7f7a2a3a4a5"));
}

// What an escape yields by the letter: the record in front of the key where the key
// occurs in the table text, else the Windows-1252 character of the two hexadecimal digits.
std::u16string escapeByTableSearch(char16_t a, char16_t b) {
  std::u16string key = std::u16string(u"{") + a + b + u"}";
  // The search heeds letter case, so a pair that is absent as spelled goes on to be decoded as a
  // number.
  std::size_t at = CharacterTable.find(key);
  if (at != std::u16string_view::npos) {
    std::u16string_view field = CharacterTable.substr(at - 8, 8);
    std::size_t first = field.find_first_not_of(u' ');
    // A field of blanks only yields an empty string, as for key 00.
    if (first == std::u16string_view::npos) return {};
    return std::u16string(field.substr(first, field.find_last_not_of(u' ') - first + 1));
  }
  // Two digits build the value in base 16: e and 9 give 14 * 16 + 9 = 233. The word returned for
  // other characters cannot be taken for a result, since a record holds one character at most.
  unsigned value = 0;
  for (char16_t c : {a, b}) {
    if (c >= u'0' && c <= u'9') value = value * 16 + (c - u'0');
    else if (c >= u'a' && c <= u'f') value = value * 16 + (c - u'a' + 10);
    else if (c >= u'A' && c <= u'F') value = value * 16 + (c - u'A' + 10);
    else return u"mismatch";
  }
  return std::u16string(1, decodeWindows1252(static_cast<unsigned char>(value)));
}

TEST(ConvertRtfToHtml, EscapesYieldWhatTheTableSearchYields) {
  // All 28 * 28 pairs are tried, including ones with blanks, braces and backslashes, which would
  // mean something else in RTF if they were not taken as part of the escape.
  const std::u16string digits = u"0123456789abcdefABCDEFgz {}\\";
  for (char16_t a : digits) {
    for (char16_t b : digits) {
      SCOPED_TRACE(toUtf8(std::u16string{a, b}));
      std::u16string expected = escapeByTableSearch(a, b);
      std::u16string body = std::u16string(u"\\'") + a + b;
      if (expected == u"mismatch") {
        EXPECT_EQ(errorNumberOf([&] { convertRtfToHtml(markup(body)); }), err::TypeMismatch);
      } else {
        EXPECT_EQ(convertRtfToHtml(markup(body)), expected);
      }
    }
  }
}

// The fragment is appended to what the string holds, the page's start for instance;
// nothing is appended when the markup has no body.
TEST(ConvertRtfToHtml, AppendsToThePage) {
  // Hides the file's slots, so this test does not depend on what earlier ones left there.
  ColourSlots slots;
  std::string page = "<HTML>";
  // The raw byte E9 and the escape for E9 must both arrive as the same single byte.
  convertRtfToHtml("\r\n\\deflang1033 caf\xe9 \\'e9\r\n\\par }", page, slots);
  EXPECT_EQ(page, "<HTML>caf\xe9 \xe9");
  convertRtfToHtml("no body", page, slots);
  EXPECT_EQ(page, "<HTML>caf\xe9 \xe9");
}

}  // namespace
}  // namespace qm
