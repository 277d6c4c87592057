#include "colouring/colourer.h"

#include <gtest/gtest.h>

#include <random>

#include "coloured_text.h"
#include "platform/text.h"

namespace qm {
namespace {

using test::colourCodes;
using test::listEntries;
using test::textOf;

// What a search for "*" & word & "*" finds, without regard to case: the stored form of the
// first entry, or nothing.
std::u16string starFramedSearch(const std::u16string& list, const std::u16string& word) {
  std::u16string lowerList = toLower(list);
  std::size_t at = lowerList.find(u"*" + toLower(word) + u"*");
  return at == std::u16string::npos ? std::u16string() : list.substr(at + 1, word.size());
}

TEST(ColourSource, ColourerFindsWhatTheStarFramedSearchFinds) {
  const WordLists& lists = test::loadedLists();
  std::vector<std::u16string> words;
  for (const auto* list : {&lists.functionNames(), &lists.keywords()})
    for (const auto& e : listEntries(*list)) words.push_back(e);
  for (const auto* w : {u"Rem", u"x", u"Lefts", u"Lef", u"In_", u"Dims", u"Endif", u"ToTo"})
    words.push_back(w);
  std::mt19937 random(3);
  for (auto word : words) {
    if (word.find_first_of(u"# ") != std::u16string::npos) continue;  // never a word
    for (auto& c : word) c = random() % 2 ? toUpperChar(c) : toLowerChar(c);
    SCOPED_TRACE(toUtf8(word));
    RichTextBuffer buffer;
    buffer.setText(test::bytesOf(word + u"\r\n"));
    colourSource(buffer, lists);
    std::u16string function = starFramedSearch(lists.functionNames(), word);
    std::u16string keyword = starFramedSearch(lists.keywords(), word);
    std::u16string expected = !function.empty() ? function : !keyword.empty() ? keyword : word;
    if (toLower(word) == u"rem") expected = u"rem";
    EXPECT_EQ(textOf(buffer), expected + u"\r\n");
    char colour = !keyword.empty() ? 'k' : toLower(word) == u"rem" ? 'c' : '.';
    EXPECT_EQ(colourCodes(buffer), std::string(word.size(), colour) + "..");
  }
}

TEST(ColourSource, ColourSourceColoursWordsStringsAndComments) {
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
    buffer.setText(test::bytesOf(c.line + u"\r\n"));
    colourSource(buffer, test::loadedLists());
    EXPECT_EQ(textOf(buffer), c.result + u"\r\n");
    EXPECT_EQ(colourCodes(buffer), c.colours + "..");
    EXPECT_EQ(buffer.selStart(), 0);
  }
}

TEST(ColourSource, ColourSourceLeavesAnEmptyBufferAsItIs) {
  RichTextBuffer buffer;
  colourSource(buffer, test::loadedLists());
  EXPECT_EQ(textOf(buffer), u"");
  EXPECT_EQ(buffer.selStart(), 0);
}

TEST(ColourSource, ACommentWithoutLineEndReachesTheEndOfTheText) {
  RichTextBuffer buffer;
  buffer.setText("x ' dim");
  colourSource(buffer, test::loadedLists());
  EXPECT_EQ(textOf(buffer), u"x ' dim");
  EXPECT_EQ(colourCodes(buffer), "..ccccc");
  buffer.setSelColor(kBlack);  // else the new text would take the comment's colour
  buffer.setText("x rem DIM");
  colourSource(buffer, test::loadedLists());
  EXPECT_EQ(textOf(buffer), u"x rem dim");
  EXPECT_EQ(colourCodes(buffer), "..ccccccc");
}

// A comment is coloured as far as 9,999,999 characters from its apostrophe: one that
// ends just within the bound is green to its last character, one that runs past it is
// green up to the bound only. Only the tails differ, so only they are compared.
TEST(ColourSource, ColoursACommentUpToTheSearchBound) {
  constexpr std::size_t kBound = 9999999;
  struct Case {
    const char* name;
    std::size_t characters;  // of the comment, apostrophe included
    std::string tail;        // colours of the comment's last three characters and CR LF
  } cases[] = {
      {"within the bound", kBound - 1, "ccc.."},
      {"past the bound", kBound + 1, "cc..."},
  };
  RichTextBuffer buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buffer.setSelColor(kBlack);
    buffer.setText("'" + std::string(c.characters - 1, 'x') + "\r\n");
    colourSource(buffer, test::loadedLists());
    std::string tail;
    for (std::size_t p = buffer.size() - 5; p < buffer.size(); ++p)
      tail += buffer.colourAt(p) == kCommentGreen ? 'c' : '.';
    EXPECT_EQ(tail, c.tail);
  }
}

}  // namespace
}  // namespace qm
