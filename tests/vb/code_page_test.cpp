/*
 * Checks how CodePage turns bytes into UTF-8. CodePage::find picks a page by name, toUtf8 converts
 * a whole string and appendUtf8 adds to an existing one. Bytes without a meaning become U+FFFD,
 * while a name that is not known raises an error.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/error.h"
#include "platform/text.h"
#include "support/errors.h"

namespace qm {
namespace {

TEST(CodePage, Windows1252KeepsEveryByte) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  for (const char* name : {"windows-1252", "CP1252", "Windows-1252"}) {
    const CodePage page = CodePage::find(name);
    EXPECT_EQ(page.name(), name);
    const std::string utf8 = page.toUtf8(bytes);
    // Both sides are compared as UTF-16, with decodeWindows1252 as the second opinion on all 256
    // bytes, NUL included.
    EXPECT_EQ(fromUtf8(utf8), decodeWindows1252(bytes)) << name;
  }
  // Windows-1252 assigns no character to 0x81 and 0x9D. They stay as the control characters of the
  // same number instead of turning into U+FFFD.
  EXPECT_EQ(CodePage::windows1252().toUtf8("\x80\x81\x9D\xE9"), "\u20AC\u0081\u009D\u00E9");
  std::string appended = "kept ";
  CodePage::windows1252().appendUtf8("caf\xE9", appended);
  EXPECT_EQ(appended, "kept café");
}

TEST(CodePage, SystemCodePagesDecode) {
  const struct {
    const char* name;
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"cp1251", "\xEC\xE8\xF0", "мир"},
      {"cp932", "\x93\xfa\x96\x7b", "日本"},
      {"shift_jis", "a\x82\xa0", "aあ"},
      {"utf-8", "Gr\xC3\xBC\xC3\x9F" "e", "Grüße"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePage::find(c.name).toUtf8(c.bytes), c.utf8) << c.name;
  }
}

TEST(CodePage, UndecodableBytesBecomeReplacementCharacters) {
  // A lead byte of Shift-JIS at the end has no second byte; a lone continuation byte is
  // no UTF-8; 0x98 is no character of Windows-1251 (to iconv: the Windows tables give it
  // U+0098).
  EXPECT_EQ(CodePage::find("cp932").toUtf8("ab\x82"), "ab\uFFFD");
#ifndef _WIN32
  EXPECT_EQ(CodePage::find("windows-1251").toUtf8("a\x98z"), "a\uFFFDz");
#endif
  EXPECT_EQ(CodePage::find("utf-8").toUtf8("\x80x\xC3"), "\uFFFDx\uFFFD");
}

TEST(CodePage, AnUnknownNameIsAnError) {
  // In iconv "//IGNORE" is a suffix that drops bytes it cannot convert, so it must not pass as
  // part of a name.
  for (const char* name : {"no-such-page", "", "utf-8//IGNORE"}) {
    std::u16string description;
    EXPECT_EQ(test::errorNumberOf([&] { CodePage::find(name); }, &description),
              err::InvalidProcedureCall);
    EXPECT_EQ(description, u"unknown code page: " + fromUtf8(name));
  }
}

TEST(CodePage, LargeTextsDecodeWhole) {
  std::string bytes;
  for (int k = 0; k < 100000; ++k) bytes += "\xCF\xF0\xE8\xE2\xE5\xF2 ";
  const std::string utf8 = CodePage::find("windows-1251").toUtf8(bytes);
  // Six Cyrillic letters of two bytes each and a blank make 13 bytes per repeat.
  EXPECT_EQ(utf8.size(), 100000u * 13);
  EXPECT_EQ(utf8.substr(0, 13), "Привет ");
}

}  // namespace
}  // namespace qm
