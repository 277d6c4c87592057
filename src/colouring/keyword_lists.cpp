#include "colouring/keyword_lists.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"

namespace qm {

namespace {

constexpr std::u16string_view kFunctionNames =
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

constexpr std::u16string_view kKeywords =
    u"*#Const*#Else*#ElseIf*#End If*#If*Alias*Alias*And*As*Base*Binary*Boolean*Byte*ByVal*Call*"
    u"Case*CBool*CByte*CCur*CDate*CDbl*CDec*CInt*CLng*Close*Compare*Const*CSng*CStr*Currency*"
    u"CVar*CVErr*Decimal*Declare*DefBool*DefByte*DefCur*DefDate*DefDbl*DefDec*DefInt*DefLng*"
    u"DefObj*DefSng*DefStr*DefVar*Dim*Do*Double*Each*Else*ElseIf*End*Enum*Eqv*Erase*Error*Exit*"
    u"Explicit*False*For*Function*Get*Global*GoSub*GoTo*If*Imp*In*Input*Input*Integer*Is*"
    u"LBound*Let*Lib*Like*Line*Lock*Long*Loop*LSet*Name*New*Next*Not*Object*On*Open*Option*Or*"
    u"Output*Print*Private*Property*Public*Put*Random*Read*ReDim*Resume*Return*RSet*Seek*"
    u"Select*Set*Single*Spc*Static*String*Stop*Sub*Tab*Then*Then*True*Type*UBound*Unlock*"
    u"Variant*Wend*While*With*Xor*Nothing*To*";

// How far the colourer looks for the end of a string literal or a comment.
constexpr std::int64_t kSearchBound = 9999999;

// Entries under their lower-case form. A word holds letters and underscores only, so
// looking it up here gives what a search for "*" & word & "*" in the list text, without
// regard to case, gives: the first entry equal to it.
using EntryIndex = std::unordered_map<std::u16string, std::u16string>;

struct WordLists {
  std::u16string functionNames;
  std::u16string keywords;
  EntryIndex functionIndex;
  EntryIndex keywordIndex;
};

WordLists& wordLists() {
  static WordLists lists;
  return lists;
}

EntryIndex indexEntries(std::u16string_view list) {
  EntryIndex index;
  std::size_t start = 1;
  while (start < list.size()) {
    std::size_t end = list.find(u'*', start);
    if (end == std::u16string_view::npos) break;
    std::u16string_view entry = list.substr(start, end - start);
    index.try_emplace(toLower(entry), entry);  // the first occurrence wins
    start = end + 1;
  }
  return index;
}

bool isWordChar(char16_t c) noexcept {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// The word in lower case; words are ASCII.
void lowerWord(const std::u16string& word, std::u16string& out) {
  out.resize(word.size());
  for (std::size_t k = 0; k < word.size(); ++k) {
    char16_t c = word[k];
    out[k] = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  }
}

// True when the 1-based position p of t starts CR LF.
bool crLfAt(const std::u16string& t, std::int64_t p) noexcept {
  return p >= 1 && p + 1 <= static_cast<std::int64_t>(t.size()) && t[p - 1] == u'\r' &&
         t[p] == u'\n';
}

// Advances the 1-based position i over at most kSearchBound characters up to, not
// including, the next CR LF, and returns how many it passed. Past the end of the text no
// CR LF can come, so the rest of the bound is passed at once.
std::int64_t passToLineEnd(const std::u16string& t, std::int64_t& i) {
  const auto n = static_cast<std::int64_t>(t.size());
  std::int64_t count = 0;
  while (count < kSearchBound && !crLfAt(t, i)) {
    if (i > n) {
      i += kSearchBound - count;
      return kSearchBound;
    }
    ++count;
    ++i;
  }
  return count;
}

std::int32_t selectionValue(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

void applyEntry(RichTextBuffer& buffer, const EntryIndex& index, const std::u16string& key,
                std::uint32_t colour) {
  auto found = index.find(key);
  if (found == index.end()) return;
  buffer.setSelColor(colour);
  buffer.setSelText(found->second);
}

}  // namespace

void loadKeywordLists() {
  WordLists& lists = wordLists();
  lists.functionNames = kFunctionNames;
  lists.keywords = kKeywords;
  lists.functionIndex = indexEntries(kFunctionNames);
  lists.keywordIndex = indexEntries(kKeywords);
}

const std::u16string& functionNameList() { return wordLists().functionNames; }
const std::u16string& keywordList() { return wordLists().keywords; }

void colourSource(RichTextBuffer& buffer) {
  const WordLists& lists = wordLists();
  // Every replacement keeps the length, so positions in this copy stay valid throughout.
  const std::u16string t = buffer.text();
  const auto n = static_cast<std::int64_t>(t.size());
  std::u16string word;
  std::u16string key;
  std::int64_t wordStart = 0;  // 1-based

  for (std::int64_t i = 1; i <= n; ++i) {
    const char16_t c = t[i - 1];
    if (isWordChar(c)) {
      if (word.empty()) wordStart = i;
      word += c;
    } else if (c == u'"') {
      // A string literal: go on right after its closing quote. The word, if any, goes on
      // too, as does an apostrophe comment below.
      const std::int64_t limit = std::min(n, i + kSearchBound);
      std::int64_t p = i + 1;
      while (p <= limit && t[p - 1] != u'"') ++p;
      i = p <= limit ? p : i + kSearchBound;
    } else if (c == u'\'') {
      buffer.setSelStart(selectionValue(i - 1));
      std::int64_t count = passToLineEnd(t, i);
      buffer.setSelLength(selectionValue(count));
      buffer.setSelColor(kCommentGreen);
    } else if (!word.empty()) {
      buffer.setSelStart(selectionValue(wordStart - 1));
      buffer.setSelLength(selectionValue(static_cast<std::int64_t>(word.size())));
      lowerWord(word, key);
      applyEntry(buffer, lists.functionIndex, key, kBlack);
      applyEntry(buffer, lists.keywordIndex, key, kKeywordBlue);
      if (key == u"rem") {
        // A Rem comment: from the three letters before the character that ended the
        // word to the end of the line, written back in lower case.
        buffer.setSelStart(selectionValue(i - 4));
        std::int64_t rounds = passToLineEnd(t, i);
        buffer.setSelLength(selectionValue(3 + rounds));
        buffer.setSelColor(kCommentGreen);
        buffer.setSelText(toLower(buffer.selText()));
      }
      word.clear();
    }
  }
  buffer.setSelStart(0);
}

}  // namespace qm
