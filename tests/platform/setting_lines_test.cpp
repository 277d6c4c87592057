/*
 * Checks that SettingLines hands out the lines of a text one by one while counting them, and that
 * splitSetting parts a line into key and value.
 */
#include "platform/setting_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

TEST(SettingLines, EndAtCrLfLfOrCrAsTheFileReaderDoes) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1", {"a=1"}},
      {"a=1\r\nb=2\r\n", {"a=1", "b=2"}},
      {"a\nb\rc\r\n\r\nd", {"a", "b", "c", "", "d"}},
      {"\r\r", {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingLines lines(c.text);
    std::vector<std::string> got;
    for (std::string_view line; lines.next(line);) got.emplace_back(line);
    EXPECT_EQ(got, c.lines);
    // The call of next that finds no line must not count: "a=1" ends at 1, the empty text at 0.
    EXPECT_EQ(lines.number(), c.lines.size());
  }
}

TEST(SettingLines, SplitAtTheFirstEqualsSignWithNothingTrimmed) {
  const auto s = splitSetting(std::u16string_view(u" Name = \"a=b\" "));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->key, u" Name ");
  EXPECT_EQ(s->value, u" \"a=b\" ");
  // A line without "=" yields no setting, while a lone "=" yields one with both sides empty.
  EXPECT_FALSE(splitSetting(std::string_view("[MS Transaction Server]")));
  const auto empty = splitSetting(std::string_view("="));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->key.empty() && empty->value.empty());
}

}  // namespace
}  // namespace qm
