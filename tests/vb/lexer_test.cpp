/*
 * Checks how single lines of Visual Basic are split into tokens, and how words are recognised as
 * keywords. Each entry of a table gives a line, the tokens expected from it and whether a comment
 * is open before and after it; one test runs them all through lexLine with a fresh state. Besides
 * kinds and texts, it requires that the tokens joined together give the line back, so blanks and
 * odd bytes have to come out as tokens too. A second test covers the word helpers directly.
 */
#include "vb/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qm::vb {
namespace {

using K = TokenKind;
using Expected = std::vector<std::pair<K, std::string>>;

// The two flags stand for what lexLine carries from one line to the next. They default to false,
// so just the entries about comments running over several lines spell them out.
struct LexCase {
  const char* line;
  Expected tokens;
  bool inCommentBefore = false;
  bool inCommentAfter = false;
};

// No default branch, so that a compiler can warn when a new kind has no name here; "?" is for a
// value outside the list.
std::string kindName(K k) {
  switch (k) {
    case K::Blank: return "Blank";
    case K::Identifier: return "Identifier";
    case K::Keyword: return "Keyword";
    case K::String: return "String";
    case K::Number: return "Number";
    case K::Comment: return "Comment";
    case K::Operator: return "Operator";
    case K::Continuation: return "Continuation";
  }
  return "?";
}

// Turns a token list into one string, so that a failed comparison prints both sides in readable
// form: "Dim a" becomes "Keyword[Dim] Blank[ ] Identifier[a] ". The brackets make blanks visible.
std::string describe(const Expected& tokens) {
  std::string s;
  for (const auto& [kind, text] : tokens) s += kindName(kind) + "[" + text + "] ";
  return s;
}

// One letter per kind keeps the table narrow enough to read beside the lines it describes.
const K I = K::Identifier, W = K::Keyword, S = K::String, N = K::Number, C = K::Comment,
        O = K::Operator, B = K::Blank, X = K::Continuation;

// Many entries come in contrasts, because one character has several meanings. "&" begins a number
// in "&HFF&" and "&17", but is an operator in "&c" and a suffix in "l&". "#" encloses a date,
// marks a file number or ends a name as in "x#". "Close" is a keyword at the start of a statement,
// yet an identifier after a dot. A comment goes on to the next line when "_" follows a blank, even
// with blanks after it, but not in "cmd_". A new rule needs its counterpart here as well.
const LexCase kCases[] = {
    {"Dim a As Long", {{W, "Dim"}, {B, " "}, {I, "a"}, {B, " "}, {W, "As"}, {B, " "}, {W, "Long"}}},
    {"if X then", {{W, "if"}, {B, " "}, {I, "X"}, {B, " "}, {W, "then"}}},
    {"s = \"say \"\"hi\"\"\" & t",
     {{I, "s"}, {B, " "}, {O, "="}, {B, " "}, {S, "\"say \"\"hi\"\"\""}, {B, " "}, {O, "&"},
      {B, " "}, {I, "t"}}},
    {"s = \"it's\" ' it is", {{I, "s"}, {B, " "}, {O, "="}, {B, " "}, {S, "\"it's\""}, {B, " "},
                              {C, "' it is"}}},
    {"s = \"open to the end", {{I, "s"}, {B, " "}, {O, "="}, {B, " "}, {S, "\"open to the end"}}},
    {"Rem a remark", {{C, "Rem a remark"}}},
    {"x = 1: REM done", {{I, "x"}, {B, " "}, {O, "="}, {B, " "}, {N, "1"}, {O, ":"}, {B, " "},
                         {C, "REM done"}}},
    {"Remark = 2", {{I, "Remark"}, {B, " "}, {O, "="}, {B, " "}, {N, "2"}}},
    {"c = &HFF& + &h1f + &O17 + &17",
     {{I, "c"}, {B, " "}, {O, "="}, {B, " "}, {N, "&HFF&"}, {B, " "}, {O, "+"}, {B, " "},
      {N, "&h1f"}, {B, " "}, {O, "+"}, {B, " "}, {N, "&O17"}, {B, " "}, {O, "+"}, {B, " "},
      {N, "&17"}}},
    {"a = b &c", {{I, "a"}, {B, " "}, {O, "="}, {B, " "}, {I, "b"}, {B, " "}, {O, "&"}, {I, "c"}}},
    {"n = 1.5E+3 + 12# + .5 + 3D2",
     {{I, "n"}, {B, " "}, {O, "="}, {B, " "}, {N, "1.5E+3"}, {B, " "}, {O, "+"}, {B, " "},
      {N, "12#"}, {B, " "}, {O, "+"}, {B, " "}, {N, ".5"}, {B, " "}, {O, "+"}, {B, " "},
      {N, "3D2"}}},
    {"d = #1/2/2000# + #12:30:00 PM#",
     {{I, "d"}, {B, " "}, {O, "="}, {B, " "}, {N, "#1/2/2000#"}, {B, " "}, {O, "+"}, {B, " "},
      {N, "#12:30:00 PM#"}}},
    {"Print #f, \"a#b\"", {{W, "Print"}, {B, " "}, {O, "#"}, {I, "f"}, {O, ","}, {B, " "},
                           {S, "\"a#b\""}}},
    {"Put #1, , x#", {{W, "Put"}, {B, " "}, {O, "#"}, {N, "1"}, {O, ","}, {B, " "}, {O, ","},
                      {B, " "}, {I, "x#"}}},
    {"s$ = Left$(t$, 2) + n% + l& + c@ + f!",
     {{I, "s$"}, {B, " "}, {O, "="}, {B, " "}, {I, "Left$"}, {O, "("}, {I, "t$"}, {O, ","},
      {B, " "}, {N, "2"}, {O, ")"}, {B, " "}, {O, "+"}, {B, " "}, {I, "n%"}, {B, " "}, {O, "+"},
      {B, " "}, {I, "l&"}, {B, " "}, {O, "+"}, {B, " "}, {I, "c@"}, {B, " "}, {O, "+"}, {B, " "},
      {I, "f!"}}},
    {"v = rs!Name", {{I, "v"}, {B, " "}, {O, "="}, {B, " "}, {I, "rs"}, {O, "!"}, {I, "Name"}}},
    {"rs.Close: Close #1", {{I, "rs"}, {O, "."}, {I, "Close"}, {O, ":"}, {B, " "}, {W, "Close"},
                            {B, " "}, {O, "#"}, {N, "1"}}},
    {"Call f(a, _", {{W, "Call"}, {B, " "}, {I, "f"}, {O, "("}, {I, "a"}, {O, ","}, {B, " "},
                     {X, "_"}}},
    {"x = a_b _  ", {{I, "x"}, {B, " "}, {O, "="}, {B, " "}, {I, "a_b"}, {B, " "}, {X, "_"},
                     {B, "  "}}},
    {"If a<>b And c<=d Then e:=1",
     {{W, "If"}, {B, " "}, {I, "a"}, {O, "<>"}, {I, "b"}, {B, " "}, {W, "And"}, {B, " "}, {I, "c"},
      {O, "<="}, {I, "d"}, {B, " "}, {W, "Then"}, {B, " "}, {I, "e"}, {O, ":="}, {N, "1"}}},
    {"' a comment that goes on _", {{C, "' a comment that goes on _"}}, false, true},
    {"  on the next line", {{C, "  on the next line"}}, true, false},
    {"x = 1 ' and on _ ", {{I, "x"}, {B, " "}, {O, "="}, {B, " "}, {N, "1"}, {B, " "},
                           {C, "' and on _ "}}, false, true},
    // "_" ends a comment's line without a blank before it: the comment stops there.
    {"' see cmd_", {{C, "' see cmd_"}}, false, false},
    {"x = 1 ' see a_b_  ", {{I, "x"}, {B, " "}, {O, "="}, {B, " "}, {N, "1"}, {B, " "},
                            {C, "' see a_b_  "}}, false, false},
    {"x = 1 ' see a_b_  ", {{C, "x = 1 ' see a_b_  "}}, true, false},
    {"\tGrüße = Zoë", {{B, "\t"}, {I, "Grüße"}, {B, " "}, {O, "="}, {B, " "}, {I, "Zoë"}}},
    {"Attribute VB_Name = \"M\"", {{W, "Attribute"}, {B, " "}, {I, "VB_Name"}, {B, " "}, {O, "="},
                                  {B, " "}, {S, "\"M\""}}},
    {"x.Attribute = 1", {{I, "x"}, {O, "."}, {I, "Attribute"}, {B, " "}, {O, "="}, {B, " "},
                         {N, "1"}}},
    {"", {}},
    {"\x01\xff\x7f", {{O, "\x01"}, {I, "\xff"}, {O, "\x7f"}}},
};

TEST(Lexer, TokensOfLines) {
  for (const LexCase& c : kCases) {
    LexState state;
    // The state is new for each entry, so entries cannot affect one another and their order is
    // free. Setting the flag stands in for a preceding line that left its comment open.
    state.inComment = c.inCommentBefore;
    std::vector<Token> tokens;
    lexLine(c.line, state, tokens);
    Expected got;
    std::string joined;
    for (const Token& t : tokens) {
      got.emplace_back(t.kind, std::string(t.text));
      joined += t.text;
    }
    EXPECT_EQ(describe(got), describe(c.tokens)) << c.line;
    // Catches characters dropped or doubled between tokens, independently of the kinds expected
    // above.
    EXPECT_EQ(joined, c.line) << "the tokens must give the line back";
    EXPECT_EQ(state.inComment, c.inCommentAfter) << c.line;
  }
}

TEST(Lexer, KeywordsAnyCaseAndOnlyWholeWords) {
  // Small, capital and mixed letters all have to match.
  EXPECT_TRUE(isKeyword("withevents"));
  EXPECT_TRUE(isKeyword("PARAMARRAY"));
  EXPECT_TRUE(isKeyword("DefLng"));
  // Begins with the keyword "Dim", but a word must match as a whole.
  EXPECT_FALSE(isKeyword("Dimension"));
  EXPECT_FALSE(isKeyword("Attribute"));  // only at the start of a line
  EXPECT_FALSE(isKeyword(""));
  // The empty word and one of 20 letters are the extremes of length; both must simply give false.
  EXPECT_FALSE(isKeyword("averyveryverylongname"));
  EXPECT_TRUE(equalsNoCase("VB.Menu", "vb.menu"));
  // One is the beginning of the other, so a comparison that stopped at the end of the shorter text
  // would wrongly call them equal.
  EXPECT_FALSE(equalsNoCase("VB.Menu", "VB.Men"));
}

}  // namespace
}  // namespace qm::vb
