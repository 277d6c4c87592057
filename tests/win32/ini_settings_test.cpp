// The Windows window's INI settings against a file the Qt window's settings class wrote
// (qt_written.ini, made once by make_qt_fixture.cpp), and back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "win32/ini_settings.h"

namespace qm::win32 {
namespace {

std::string fixture() {
  std::ifstream in(QUILLMARK_INI_FIXTURE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::vector<std::u16string> kRecent = {
    u"C:\\Projects\\Demo\\Demo.vbp", u"/home/ann/vb/Stock, old.vbp", u" padded ",
    u"Caf\u00e9 \u6771\u4eac.vbg", u"quote \" here", u"semi;colon", u"@at", u"tab\there",
    u"equals=sign", u""};

TEST(IniSettings, ReadsWhatQtWrote) {
  const IniSettings settings = IniSettings::fromText(fixture());
  EXPECT_EQ(settings.list(u"recent/projects"), kRecent);
  EXPECT_EQ(settings.text(u"site/codePage"), u"windows-1251");
  EXPECT_EQ(settings.list(u"output/folders"),
            std::vector<std::u16string>{u"docs\tC:\\Projects\\Demo\\Demo.vbp\tC:\\Projects\\Demo docs"});
  EXPECT_EQ(settings.list(u"single/list"), std::vector<std::u16string>{u"only"});
  EXPECT_EQ(settings.text(u"single/list"), u"only");
  EXPECT_TRUE(settings.list(u"empty/list").empty());
  EXPECT_EQ(settings.text(u"empty/text"), u"");
  EXPECT_EQ(settings.text(u"control/text"), std::u16string(u"ctl\x0001" u"5 bell\a end"));
  EXPECT_TRUE(settings.list(u"no/such").empty());
  EXPECT_EQ(settings.text(u"no/such"), u"");
}

TEST(IniSettings, WritesWhatQtWrote) {
  IniSettings settings;
  settings.setList(u"recent/projects", kRecent);
  settings.setText(u"site/codePage", u"windows-1251");
  settings.setList(u"output/folders", {u"docs\tC:\\Projects\\Demo\\Demo.vbp\tC:\\Projects\\Demo docs"});
  settings.setList(u"single/list", {u"only"});
  settings.setList(u"empty/list", {});
  settings.setText(u"empty/text", u"");
  settings.setText(u"control/text", std::u16string(u"ctl\x0001" u"5 bell\a end"));
  EXPECT_EQ(settings.toText(), fixture());
}

TEST(IniSettings, ValuesRoundTrip) {
  // Texts the fixture lacks: an escape before a hex digit, a surrogate pair, a text that
  // reads like a list.
  const std::vector<std::u16string> values = {u"\x0002" u"a", u"\U0001F600 smile", u"a, b", u"\\\\server\\share",
                                              u"  ", u"x\ny", u"del\x007f"};
  for (const std::u16string& value : values) {
    bool isList = true;
    EXPECT_EQ(iniUnescaped(iniEscaped(value), &isList), std::vector<std::u16string>{value}) << iniEscaped(value);
    EXPECT_FALSE(isList);
  }
  EXPECT_EQ(iniUnescaped(iniEscapedList(values)), values);
}

TEST(IniSettings, ReadsOlderAndHandWrittenForms) {
  // Escapes of UTF-16 units as older writers left them, a comment, spaces around "=",
  // Windows line ends, a byte-order mark, a key outside any section.
  const IniSettings settings = IniSettings::fromText(
      "\xEF\xBB\xBFtop=1\r\n[recent]\r\nprojects = C:\\\\a\\x4e2d.vbp , \"b\" ; a comment\r\n"
      "[site]\r\ncodePage=\"cp932\"\r\n");
  EXPECT_EQ(settings.list(u"recent/projects"), (std::vector<std::u16string>{u"C:\\a\u4e2d.vbp", u"b"}));
  EXPECT_EQ(settings.text(u"site/codePage"), u"cp932");
  EXPECT_EQ(settings.text(u"top"), u"1");
}

TEST(IniSettings, KeepsOtherKeysAndSaves) {
  test::TempDir dir;
  const auto file = dir.file("sub/source-quillmark.ini");
  {
    IniSettings first(file);
    first.setList(u"recent/projects", {u"a.vbp"});
    ASSERT_TRUE(first.save());
  }
  {
    // The Qt window's geometry, which this window leaves alone.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << "\n[window]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n";
  }
  IniSettings second(file);
  EXPECT_EQ(second.list(u"recent/projects"), std::vector<std::u16string>{u"a.vbp"});
  second.setText(u"window/win32Placement", u"10 20 300 400 1");
  ASSERT_TRUE(second.save());
  const std::string written = test::readBytes(file);
  EXPECT_NE(written.find("geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)"), std::string::npos) << written;
  EXPECT_EQ(IniSettings(file).text(u"window/win32Placement"), u"10 20 300 400 1");

  IniSettings nowhere;
  EXPECT_FALSE(nowhere.save());
}

}  // namespace
}  // namespace qm::win32
