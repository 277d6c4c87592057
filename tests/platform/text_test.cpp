#include "platform/text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Windows1252, EveryByteSurvivesARoundTrip) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  std::u16string text = decodeWindows1252(bytes);
  ASSERT_EQ(text.size(), 256u);
  std::string back;
  appendWindows1252(text, back);
  EXPECT_EQ(back, bytes);
}

// Blocks of ASCII are decoded at once, the last one overlapping those before: texts of
// every length around the block size, with a byte above 127 at every place or none.
TEST(Windows1252, DecodesTextsOfEveryLengthAsByteByByte) {
  for (std::size_t n = 0; n <= 40; ++n) {
    for (std::size_t high = 0; high <= n; ++high) {  // high == n: ASCII only
      std::string bytes;
      for (std::size_t k = 0; k < n; ++k) bytes += k == high ? '\x80' : static_cast<char>('a' + k % 26);
      std::u16string expected;
      for (char b : bytes) expected += decodeWindows1252(static_cast<unsigned char>(b));
      EXPECT_EQ(decodeWindows1252(bytes), expected) << n << " " << high;
      std::u16string into(n + 1, u'#');
      decodeWindows1252Into(bytes, into.data());
      EXPECT_EQ(into, expected + u"#") << n << " " << high;
    }
  }
}

TEST(Windows1252, DecodesTheCodePageLetters) {
  EXPECT_EQ(decodeWindows1252(0x80), u'\u20AC');
  EXPECT_EQ(decodeWindows1252(0x93), u'\u201C');
  EXPECT_EQ(decodeWindows1252(0xE9), u'\u00E9');
  EXPECT_EQ(decodeWindows1252(0x81), u'\u0081');  // undefined codes keep their value
}

TEST(Windows1252, CharactersWithoutAByteBecomeNumericReferences) {
  struct Case {
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {u"caf\u00e9", "caf\xe9"},
      {u"\u2014", "\x97"},
      {u"a\u4e2db", "a&#20013;b"},
      {u"\U0001F600", "&#128512;"},
      {u"\u0100", "&#256;"},
  };
  for (const auto& c : cases) {
    std::string out;
    appendWindows1252(c.text, out);
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(Utf8, RoundTripsTextOfEveryPlane) {
  std::u16string text = u"Gr\u00fc\u00dfe \u20ac \U0001F600 /home/ann";
  EXPECT_EQ(fromUtf8(toUtf8(text)), text);
  EXPECT_EQ(toUtf8(u"\u00e9"), "\xc3\xa9");
  EXPECT_EQ(fromUtf8("\xff" "a"), u"\uFFFDa");
}

TEST(LetterCase, KeepsLengthAndCoversWindows1252Letters) {
  EXPECT_EQ(toLower(u"FORM \u00c9T\u00c9 \u0160\u0178"), u"form \u00e9t\u00e9 \u0161\u00ff");
  EXPECT_EQ(toUpper(u"rem \u00e9\u00ff"), u"REM \u00c9\u0178");
  EXPECT_EQ(toLower(u"\u00d7\u00df"), u"\u00d7\u00df");
  // Texts longer than eight characters, with letters above 127 early and late.
  EXPECT_EQ(toLower(u"REM @[`{ AZaz_09 NOTE: \u00c0BC DEFGHIJ \u0152"),
            u"rem @[`{ azaz_09 note: \u00e0bc defghij \u0153");
  EXPECT_EQ(toLower(u"\u00c9ABCDEFGHIJKLMNOP"), u"\u00e9abcdefghijklmnop");
}

}  // namespace
}  // namespace qm
