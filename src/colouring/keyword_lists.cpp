/*
 * Turns two star-separated texts into a lookup index, so that a lower-case word leads to the
 * spelling to write back. Loading keeps both texts whole, empties the buckets and then parses each
 * text into them. The two passes share the buckets: a word present in both lists gets one record
 * with both spellings filled in. Lookups find nothing until loading has run.
 */
#include "colouring/keyword_lists.h"

#include <algorithm>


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

// Digits count as no word character, so an entry containing one would not be indexed.
bool isWordChar(char16_t c) noexcept {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

}  // namespace

void WordLists::load() {
  functionNames_ = kFunctionNames;
  keywords_ = kKeywords;
  // Destroys the records of an earlier load, so pointers obtained from find() do not outlive a
  // second call.
  for (auto& bucket : buckets_) bucket.clear();
  add(functionNames_, false);
  add(keywords_, true);
}

// Adds the entries of a list; the first occurrence of an entry wins. Entries that no word
// can equal (with "#" or a blank) are left out.
void WordLists::add(std::u16string_view list, bool keywords) {
  // Skips the opening star. In "*Abs*Add*" the first entry spans 1 to 4, and the next search
  // starts at 5.
  std::size_t start = 1;
  for (std::size_t end; (end = list.find(u'*', start)) != std::u16string_view::npos;
       start = end + 1) {
    const std::u16string_view entry = list.substr(start, end - start);
    // bucketOf reads the first character, so an empty entry must not reach it; the length limit
    // keeps its index inside the array, at most 16 * 27 + 26 = 458.
    if (entry.empty() || entry.size() > kLongestEntry) continue;
    std::string stored;
    std::string key;
    bool asWord = true;
    for (char16_t c : entry) {
      asWord = asWord && isWordChar(c);
      stored += static_cast<char>(c);
      key += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    if (!asWord) continue;
    // "Abs" has the key "abs" and goes to bucket 3 * 27 + 0 = 81.
    std::vector<Keyed>& bucket = buckets_[bucketOf(key)];
    auto found = std::find_if(bucket.begin(), bucket.end(),
                              [&](const Keyed& k) { return k.key == key; });
    // Inserting may move the bucket's storage, so the iterator is taken anew from insert.
    if (found == bucket.end()) found = bucket.insert(bucket.end(), Keyed{key, {}});
    std::string& slot = keywords ? found->entry.keyword : found->entry.functionName;
    // A repeated entry, such as the second "Int", finds its slot filled and changes nothing.
    if (slot.empty()) slot = stored;
  }
}


}  // namespace qm
