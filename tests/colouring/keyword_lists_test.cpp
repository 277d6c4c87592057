#include "colouring/keyword_lists.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "coloured_text.h"
#include "platform/text.h"

namespace qm {
namespace {

using test::colourCodes;
using test::listEntries;

class KeywordLists : public ::testing::Test {
 protected:
  void SetUp() override { loadKeywordLists(); }
};

TEST_F(KeywordLists, HoldTheirEntriesInStoredOrder) {
  const std::u16string& functions = functionNameList();
  const std::u16string& keywords = keywordList();
  EXPECT_EQ(functions.size(), 856u);
  EXPECT_EQ(keywords.size(), 727u);
  EXPECT_TRUE(functions.starts_with(u"*Abs*Add*AddItem*"));
  EXPECT_TRUE(functions.ends_with(u"*WeekDay*Width*Year*"));
  EXPECT_TRUE(keywords.starts_with(u"*#Const*#Else*"));
  EXPECT_TRUE(keywords.ends_with(u"*Xor*Nothing*To*"));
  auto functionEntries = listEntries(functions);
  auto keywordEntries = listEntries(keywords);
  EXPECT_EQ(functionEntries.size(), 130u);
  EXPECT_EQ(keywordEntries.size(), 126u);

  // The repeated entries stand next to each other; no entry is in both lists or is Rem;
  // "#End If" holds the only blank.
  std::set<std::u16string> functionSet;
  for (const auto& e : functionEntries) functionSet.insert(toLower(e));
  std::set<std::u16string> keywordSet;
  for (const auto& e : keywordEntries) keywordSet.insert(toLower(e));
  EXPECT_EQ(functionSet.size(), 127u);
  EXPECT_EQ(keywordSet.size(), 123u);
  for (const auto& e : keywordSet) EXPECT_EQ(functionSet.count(e), 0u) << toUtf8(e);
  EXPECT_EQ(functionSet.count(u"rem") + keywordSet.count(u"rem"), 0u);
  EXPECT_EQ(functions.find(u' '), std::u16string::npos);
  EXPECT_EQ(keywords.find(u' '), keywords.find(u"#End If") + 4);
  EXPECT_EQ(keywords.find(u' ', keywords.find(u' ') + 1), std::u16string::npos);

  loadKeywordLists();
  EXPECT_EQ(functionNameList(), functions);
  EXPECT_EQ(keywordList(), keywords);
}

// What a search for "*" & word & "*" finds, without regard to case: the stored form of the
// first entry, or nothing.
std::u16string starFramedSearch(const std::u16string& list, const std::u16string& word) {
  std::u16string lowerList = toLower(list);
  std::size_t at = lowerList.find(u"*" + toLower(word) + u"*");
  return at == std::u16string::npos ? std::u16string() : list.substr(at + 1, word.size());
}

TEST_F(KeywordLists, ColourerFindsWhatTheStarFramedSearchFinds) {
  std::vector<std::u16string> words;
  for (const auto* list : {&functionNameList(), &keywordList()})
    for (const auto& e : listEntries(*list)) words.push_back(e);
  for (const auto* w : {u"Rem", u"x", u"Lefts", u"Lef", u"In_", u"Dims", u"Endif", u"ToTo"})
    words.push_back(w);
  std::mt19937 random(3);
  for (auto word : words) {
    if (word.find_first_of(u"# ") != std::u16string::npos) continue;  // never a word
    for (auto& c : word) c = random() % 2 ? toUpperChar(c) : toLowerChar(c);
    SCOPED_TRACE(toUtf8(word));
    RichTextBuffer buffer;
    buffer.setText(word + u"\r\n");
    colourSource(buffer);
    std::u16string function = starFramedSearch(functionNameList(), word);
    std::u16string keyword = starFramedSearch(keywordList(), word);
    std::u16string expected = !function.empty() ? function : !keyword.empty() ? keyword : word;
    if (toLower(word) == u"rem") expected = u"rem";
    EXPECT_EQ(buffer.text(), expected + u"\r\n");
    char colour = !keyword.empty() ? 'k' : toLower(word) == u"rem" ? 'c' : '.';
    EXPECT_EQ(colourCodes(buffer), std::string(word.size(), colour) + "..");
  }
}

TEST_F(KeywordLists, ColourSourceColoursWordsStringsAndComments) {
  struct Case {
    const char* name;
    std::u16string line;    // followed by CR LF in the buffer
    std::u16string result;  // the same, coloured
    std::string colours;    // of result: '.' black, 'k' keyword blue, 'c' comment green
  } cases[] = {
      {"keywords", u"dim x as integer", u"Dim x As Integer", "kkk...kk.kkkkkkk"},
      {"function names", u"n = len(s) + LEN(t)", u"n = Len(s) + Len(t)", "..................."},
      {"a digit ends a word", u"text1.text = str2", u"Text1.Text = Str2", "................."},
      {"underscore belongs to the word", u"left_side = 1", u"left_side = 1", "............."},
      {"letters above Z end a word", u"len\u00e9 dim", u"Len\u00e9 Dim", ".....kkk"},
      {"nothing inside literals and comments", u"if x = \"end if\" then ' end if",
       u"If x = \"end if\" Then ' end if", "kk..............kkkk.cccccccc"},
      {"doubled quotes", u"s = \"say \"\"hi\"\"\" & chr(34)", u"s = \"say \"\"hi\"\"\" & Chr(34)",
       ".........................."},
      {"Rem comment in lower case", u"Rem Note Here", u"rem note here", "ccccccccccccc"},
      {"lone Rem at the line end", u"x = 1 REM", u"x = 1 rem", "......ccc"},
      {"Rem needs to be the whole word", u"remark = 1", u"remark = 1", ".........."},
      {"conditional compilation", u"#if win32 then", u"#If win32 Then", ".kk.......kkkk"},
      {"comment ends at the line end", u"' a\r\ndim b", u"' a\r\nDim b", "ccc..kkk.."},
      {"Rem ends at the line end", u"rem IF\r\nif", u"rem if\r\nIf", "cccccc..kk"},
      // The odd corners of the scan: an apostrophe or a literal does not end a word, which
      // goes on after it and is looked up at the next character that ends it.
      {"a word goes on after a comment", u"end'note", u"End'note", "kkkccccc"},
      // Here the word's three letters are not side by side: the entry is written over the
      // first three characters from the word's start, the literal's quote among them.
      {"a word goes on after a literal", u"le\"x\"n = 1", u"Lenx\"n = 1", ".........."},
      {"an open literal ends the colouring", u"x = \"open len(a)\r\ndim", u"x = \"open len(a)\r\ndim",
       "....................."},
      // The same with a long text after the word, and words of the longest entry's length
      // and beyond, far from the text's end.
      {"a word goes on after a literal, far from the end", u"le\"x\"n = 1                    ",
       u"Lenx\"n = 1                    ", ".............................."},
      {"long words", u"getallsettings GETALLSETTINGSX deletesetting abcdefghijklmnopq         ",
       u"GetAllSettings GETALLSETTINGSX DeleteSetting abcdefghijklmnopq         ",
       "......................................................................."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.result.size(), c.colours.size());
    RichTextBuffer buffer;
    buffer.setText(c.line + u"\r\n");
    colourSource(buffer);
    EXPECT_EQ(buffer.text(), c.result + u"\r\n");
    EXPECT_EQ(colourCodes(buffer), c.colours + "..");
    EXPECT_EQ(buffer.selStart(), 0);
  }
}

TEST_F(KeywordLists, ColourSourceLeavesAnEmptyBufferAsItIs) {
  RichTextBuffer buffer;
  colourSource(buffer);
  EXPECT_EQ(buffer.text(), u"");
  EXPECT_EQ(buffer.selStart(), 0);
}

TEST_F(KeywordLists, ACommentWithoutLineEndReachesTheEndOfTheText) {
  RichTextBuffer buffer;
  buffer.setText(u"x ' dim");
  colourSource(buffer);
  EXPECT_EQ(buffer.text(), u"x ' dim");
  EXPECT_EQ(colourCodes(buffer), "..ccccc");
  buffer.setSelColor(kBlack);  // else the new text would take the comment's colour
  buffer.setText(u"x rem DIM");
  colourSource(buffer);
  EXPECT_EQ(buffer.text(), u"x rem dim");
  EXPECT_EQ(colourCodes(buffer), "..ccccccc");
}

}  // namespace
}  // namespace qm
