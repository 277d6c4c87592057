/*
 * Holds the word lists to their exact text, to the make-up of their entries and to the results of
 * find. The first test compares a fresh WordLists with the two constants, before and after
 * loading; the others use the shared loaded lists, split by listEntries, and so follow whatever
 * text these hold. A plain text search serves as the reference for find. Adding or removing a word
 * means changing its constant and also the entry counts.
 */
#include "colouring/keyword_lists.h"

#include <gtest/gtest.h>

#include <set>

#include "coloured_text.h"
#include "platform/text.h"

namespace qm {
namespace {

using test::listEntries;

// Each list's whole stored text: the colourer writes every entry back into the user's
// code as it stands here, so a changed letter anywhere would change every page that uses
// the word.
constexpr std::u16string_view kStoredFunctionNames =
    u"*Abs*Add*AddItem*AppActivate*Array*Asc*Atn*Beep*Begin*BeginProperty*ChDir*ChDrive*Choose*"
    u"Chr*Clear*Collection*Command*Cos*CreateObject*CurDir*DateAdd*DateDiff*DatePart*"
    u"DateSerial*DateValue*Day*DDB*DeleteSetting*Dir*DoEvents*EndProperty*Environ*EOF*Err*Exp*"
    u"FileAttr*FileCopy*FileDateTime*FileLen*Fix*Format*FV*GetAllSettings*GetAttr*GetObject*"
    u"GetSetting*Hex*Hide*Hour*InputBox*InStr*Int*Int*IPmt*IRR*IsArray*IsDate*IsEmpty*IsError*"
    u"IsMissing*IsNull*IsNumeric*IsObject*Item*Kill*LCase*Left*Len*Load*Loc*LOF*Log*LTrim*Me*"
    u"Mid*Minute*MIRR*MkDir*Month*Now*NPer*NPV*Oct*Pmt*PPmt*PV*QBColor*Raise*Randomize*Rate*"
    u"Remove*RemoveItem*Reset*RGB*Right*RmDir*Rnd*RTrim*SaveSetting*Second*SendKeys*SetAttr*"
    u"Sgn*Shell*Sin*Sin*SLN*Space*Sqr*Str*StrComp*StrConv*Switch*SYD*Tan*Text*Time*Time*Timer*"
    u"TimeSerial*TimeValue*Trim*TypeName*UCase*Unload*Val*VarType*WeekDay*Width*Year*";

// Neighbours share one star, and the text both starts and ends with one, so every entry, the first
// and last included, can be found with a star on each side.
constexpr std::u16string_view kStoredKeywords =
    u"*#Const*#Else*#ElseIf*#End If*#If*Alias*Alias*And*As*Base*Binary*Boolean*Byte*ByVal*Call*"
    u"Case*CBool*CByte*CCur*CDate*CDbl*CDec*CInt*CLng*Close*Compare*Const*CSng*CStr*Currency*"
    u"CVar*CVErr*Decimal*Declare*DefBool*DefByte*DefCur*DefDate*DefDbl*DefDec*DefInt*DefLng*"
    u"DefObj*DefSng*DefStr*DefVar*Dim*Do*Double*Each*Else*ElseIf*End*Enum*Eqv*Erase*Error*Exit*"
    u"Explicit*False*For*Function*Get*Global*GoSub*GoTo*If*Imp*In*Input*Input*Integer*Is*"
    u"LBound*Let*Lib*Like*Line*Lock*Long*Loop*LSet*Name*New*Next*Not*Object*On*Open*Option*Or*"
    u"Output*Print*Private*Property*Public*Put*Random*Read*ReDim*Resume*Return*RSet*Seek*"
    u"Select*Set*Single*Spc*Static*String*Stop*Sub*Tab*Then*Then*True*Type*UBound*Unlock*"
    u"Variant*Wend*While*With*Xor*Nothing*To*";

TEST(WordLists, HoldTheirFullStoredText) {
  WordLists lists;
  EXPECT_EQ(lists.functionNames(), u"");
  // Before load both the texts and the lookup are empty, and a lookup gives null rather than
  // failing.
  EXPECT_EQ(lists.find("len"), nullptr);
  lists.load();
  EXPECT_EQ(lists.functionNames(), kStoredFunctionNames);
  EXPECT_EQ(lists.keywords(), kStoredKeywords);
  // A second load must replace the first; if it appended, the texts would come out doubled.
  lists.load();
  EXPECT_EQ(lists.functionNames(), kStoredFunctionNames);
  EXPECT_EQ(lists.keywords(), kStoredKeywords);
}

TEST(WordLists, HoldTheirEntriesInStoredOrder) {
  const std::u16string& functions = test::loadedLists().functionNames();
  const std::u16string& keywords = test::loadedLists().keywords();
  auto functionEntries = listEntries(functions);
  auto keywordEntries = listEntries(keywords);
  // The counts include repeats: Int, Sin and Time stand twice among the functions, which makes 130
  // entries but 127 different words. Alias, Input and Then do the same for the keywords, 126
  // against 123.
  EXPECT_EQ(functionEntries.size(), 130u);
  EXPECT_EQ(keywordEntries.size(), 126u);

  // The repeated entries stand next to each other; no entry is in both lists or is Rem;
  // "#End If" holds the only blank.
  std::set<std::u16string> functionSet;
  // Lower case makes entries that differ only in case count as one, as they do for the lookup.
  for (const auto& e : functionEntries) functionSet.insert(toLower(e));
  std::set<std::u16string> keywordSet;
  for (const auto& e : keywordEntries) keywordSet.insert(toLower(e));
  EXPECT_EQ(functionSet.size(), 127u);
  EXPECT_EQ(keywordSet.size(), 123u);
  for (const auto& e : keywordSet) EXPECT_EQ(functionSet.count(e), 0u) << toUtf8(e);
  EXPECT_EQ(functionSet.count(u"rem") + keywordSet.count(u"rem"), 0u);
  EXPECT_EQ(functions.find(u' '), std::u16string::npos);
  // The blank is the fifth character of "#End If", hence the 4; the next line then searches from
  // behind it and must find no other.
  EXPECT_EQ(keywords.find(u' '), keywords.find(u"#End If") + 4);
  EXPECT_EQ(keywords.find(u' ', keywords.find(u' ') + 1), std::u16string::npos);
}

// The lookup finds, for every word, what a search for "*" & word & "*" in each list text
// finds without regard to case: the stored form of the first entry, or nothing.
std::string starFramedSearch(const std::u16string& list, const std::u16string& word) {
  const std::u16string lowerList = toLower(list);
  // The stars limit the match to whole entries: "lef" finds nothing although "*Left*" contains it.
  // The position is that of the star, so the entry starts one further on. It is found in the
  // lowered copy but used on the original, which works only while toLower keeps every character's
  // place.
  const std::size_t at = lowerList.find(u"*" + toLower(word) + u"*");
  return at == std::u16string::npos ? std::string() : toUtf8(list.substr(at + 1, word.size()));
}

TEST(WordLists, FindWhatTheStarFramedSearchFinds) {
  const WordLists& lists = test::loadedLists();
  std::vector<std::u16string> words;
  for (const auto* list : {&lists.functionNames(), &lists.keywords()})
    for (const auto& e : listEntries(*list)) words.push_back(e);
  // Near misses that must give null: "lefts" and "dims" are entries with a letter too many, "lef"
  // has one too few, and "endif" is "#End If" without its sign and blank.
  for (const auto* w : {u"rem", u"x", u"lefts", u"lef", u"in_", u"dims", u"endif", u"toto"})
    words.push_back(w);
  for (const auto& word : words) {
    if (word.find_first_of(u"# ") != std::u16string::npos) continue;  // never a word
    SCOPED_TRACE(toUtf8(word));
    // find is asked in lower-case UTF-8, while the list texts are UTF-16 in their stored case.
    const WordLists::Entry* found = lists.find(toUtf8(toLower(word)));
    const std::string function = starFramedSearch(lists.functionNames(), word);
    const std::string keyword = starFramedSearch(lists.keywords(), word);
    if (function.empty() && keyword.empty()) {
      EXPECT_EQ(found, nullptr);
      continue;
    }
    // ASSERT leaves the test here on null, before the fields are read through the pointer.
    ASSERT_NE(found, nullptr);
    // A word of one list must leave the other field empty: "dim" has the keyword "Dim" and no
    // function name.
    EXPECT_EQ(found->functionName, function);
    EXPECT_EQ(found->keyword, keyword);
  }
}

}  // namespace
}  // namespace qm
