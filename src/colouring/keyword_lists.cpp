#include "colouring/keyword_lists.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

// The longest entry of either list; a longer word is in neither.
constexpr std::size_t kLongestEntry = 16;

// The first word of the key of "rem", the bytes in memory order.
constexpr std::uint64_t kRemKey = std::endian::native == std::endian::little
                                      ? 'r' | ('e' << 8) | ('m' << 16)
                                      : (std::uint64_t('r') << 56) | (std::uint64_t('e') << 48) |
                                            (std::uint64_t('m') << 40);

// Entries under their lower-case form. A word holds letters and underscores only, so
// looking it up here gives what a search for "*" & word & "*" in the list text, without
// regard to case, gives: the first entry equal to it. An open-addressing table of both
// lists at once, looked up without building a string; the lengths of its slots fit in a
// few cache lines, so a word in neither list mostly costs one probe of them.
class EntryIndex {
 public:
  struct Found {
    std::u16string_view functionName;  // empty when the list has no such entry
    std::u16string_view keyword;
  };

  void clear() {
    lengths_.fill(0);
    found_.clear();
    found_.push_back({});  // 0: no entry
  }

  // Adds the entries of a list (its text must outlive the index); the first occurrence of
  // an entry wins. Entries that no word can equal (with "#" or a blank) are left out.
  void add(std::u16string_view list, bool keywords) {
    std::size_t start = 1;
    while (start < list.size()) {
      std::size_t end = list.find(u'*', start);
      if (end == std::u16string_view::npos) break;
      std::u16string_view entry = list.substr(start, end - start);
      start = end + 1;
      if (entry.empty() || entry.size() > kLongestEntry) continue;
      bool asWord = true;
      char key[kLongestEntry] = {};
      for (std::size_t k = 0; k < entry.size(); ++k) {
        const char16_t c = entry[k];
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_')) asWord = false;
        key[k] = static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
      }
      if (!asWord) continue;
      const std::size_t slot = slotOf(key, entry.size());
      if (lengths_[slot] == 0) {
        lengths_[slot] = static_cast<std::uint8_t>(entry.size());
        std::copy(key, key + kLongestEntry, keys_[slot].begin());
        foundAt_[slot] = static_cast<std::uint16_t>(found_.size());
        found_.push_back({});
      }
      Found& found = found_[foundAt_[slot]];
      std::u16string_view& stored = keywords ? found.keyword : found.functionName;
      if (stored.empty()) stored = entry;
    }
  }

  // The key's sixteen bytes (its letters followed by zero bytes) as two words.
  static std::pair<std::uint64_t, std::uint64_t> wordsOf(const char* key) noexcept {
    std::uint64_t a, b;
    std::memcpy(&a, key, 8);
    std::memcpy(&b, key + 8, 8);
    return {a, b};
  }

  // The entries equal to the lower-case key of `length` letters, given as its two words,
  // if any.
  const Found* lookup(std::uint64_t a, std::uint64_t b, std::size_t length) const noexcept {
    if (length == 0 || length > kLongestEntry) return nullptr;
    const std::size_t slot = slotOf(a, b, length);
    return lengths_[slot] == 0 ? nullptr : &found_[foundAt_[slot]];
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // a power of two, four times the entries

  static std::size_t hash(std::uint64_t a, std::uint64_t b, std::size_t length) noexcept {
    const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ length;
    return static_cast<std::size_t>(h >> 40);
  }

  // The slot of the key (zero-padded to kLongestEntry bytes), or the free slot where it
  // would go.
  std::size_t slotOf(const char* key, std::size_t length) const noexcept {
    const auto [a, b] = wordsOf(key);
    return slotOf(a, b, length);
  }
  std::size_t slotOf(std::uint64_t a, std::uint64_t b, std::size_t length) const noexcept {
    for (std::size_t i = hash(a, b, length);; ++i) {
      const std::size_t slot = i & (kSlots - 1);
      if (lengths_[slot] == 0) return slot;
      if (lengths_[slot] == length) {
        const auto [sa, sb] = wordsOf(keys_[slot].data());
        if (sa == a && sb == b) return slot;
      }
    }
  }

  std::array<std::uint8_t, kSlots> lengths_{};  // 0: a free slot
  std::array<std::array<char, kLongestEntry>, kSlots> keys_{};
  std::array<std::uint16_t, kSlots> foundAt_{};
  std::vector<Found> found_{Found{}};
};

struct WordLists {
  std::u16string functionNames;
  std::u16string keywords;
  EntryIndex index;
};

WordLists& wordLists() {
  static WordLists lists;
  return lists;
}

bool isWordChar(char16_t c) noexcept {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

char lowerWordChar(char16_t c) noexcept {
  return static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
}

// The position of the first character from p on that the colourer acts on: a word
// character, a double quote or an apostrophe; or the text's length.
std::size_t skipToInteresting(std::u16string_view t, std::size_t p) noexcept {
  const char16_t* data = t.data();
  const std::size_t n = t.size();
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i a = _mm_set1_epi16(u'a');
  const __m128i letters = _mm_set1_epi16(25);
  const __m128i caseBit = _mm_set1_epi16(0x20);
  const __m128i zero = _mm_setzero_si128();
  for (; p + 8 <= n; p += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i letter = _mm_cmpeq_epi16(
        _mm_subs_epu16(_mm_sub_epi16(_mm_or_si128(v, caseBit), a), letters), zero);
    const __m128i other = _mm_or_si128(
        _mm_cmpeq_epi16(v, _mm_set1_epi16(u'_')),
        _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')), _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\''))));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, other)));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask)) / 2;
  }
#endif
  while (p < n && !isWordChar(data[p]) && data[p] != u'"' && data[p] != u'\'') ++p;
  return p;
}

// The number of word characters from position p of t on (p holds one), with the first
// of them in lower case written to `lowered`, as far as kLongestEntry of them go.
// `lowered` has room for kLongestEntry + 8 characters.
std::size_t wordRun(std::u16string_view t, std::size_t p, char* lowered) noexcept {
  const char16_t* data = t.data();
  const std::size_t n = t.size();
  std::size_t end = p;
#if defined(__SSE2__) || defined(_M_X64)
  // Eight at a time: A to Z, a to z and "_"; the upper-case letters get 32 added.
  const __m128i a = _mm_set1_epi16(u'a');
  const __m128i upperA = _mm_set1_epi16(u'A');
  const __m128i letters = _mm_set1_epi16(25);
  const __m128i caseBit = _mm_set1_epi16(0x20);
  const __m128i underscore = _mm_set1_epi16(u'_');
  const __m128i zero = _mm_setzero_si128();
  for (; end + 8 <= n; end += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
    // (c | 0x20) - 'a' at most 25, compared without sign through a saturating subtraction.
    const __m128i letter = _mm_cmpeq_epi16(
        _mm_subs_epu16(_mm_sub_epi16(_mm_or_si128(v, caseBit), a), letters), zero);
    const __m128i upper =
        _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, upperA), letters), zero);
    const __m128i word = _mm_or_si128(letter, _mm_cmpeq_epi16(v, underscore));
    if (end - p < kLongestEntry) {
      const __m128i low = _mm_add_epi16(v, _mm_and_si128(upper, caseBit));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(lowered + (end - p)), _mm_packus_epi16(low, low));
    }
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(word));
    if (mask != 0xFFFF) return end - p + static_cast<std::size_t>(std::countr_one(mask)) / 2;
  }
#endif
  for (; end < n && isWordChar(data[end]); ++end)
    if (end - p < kLongestEntry) lowered[end - p] = lowerWordChar(data[end]);
  return end - p;
}

// The lower-case key of the word of `length` letters (at most kLongestEntry) that stands
// as one run at position p of t, as the two words of its zero-padded bytes. Built in
// registers from the text itself: a key written to memory a few bytes at a time and read
// back as words would wait for the stores to drain on every word.
bool wordKeyAt(std::u16string_view t, std::size_t p, std::size_t length, std::uint64_t& a,
               std::uint64_t& b) noexcept {
#if defined(__x86_64__) || defined(_M_X64)
  if (t.size() - p < kLongestEntry) return false;
  const char16_t* data = t.data() + p;
  const __m128i upperA = _mm_set1_epi16(u'A');
  const __m128i letters = _mm_set1_epi16(25);
  const __m128i caseBit = _mm_set1_epi16(0x20);
  const __m128i zero = _mm_setzero_si128();
  auto lowered = [&](__m128i v) {
    const __m128i upper = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, upperA), letters), zero);
    return _mm_add_epi16(v, _mm_and_si128(upper, caseBit));
  };
  const __m128i first = lowered(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)));
  const __m128i second = lowered(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 8)));
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i inWord = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(length)));
  const __m128i bytes = _mm_and_si128(_mm_packus_epi16(first, second), inWord);
  a = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
  b = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
  return true;
#else
  (void)t;
  (void)p;
  (void)length;
  (void)a;
  (void)b;
  return false;
#endif
}

// The same three for text held as Windows-1252 bytes, sixteen at a time: every
// character the colourer acts on is ASCII, and every byte above 127 stands for a
// character that is none of them.
std::size_t skipToInteresting(std::string_view t, std::size_t p) noexcept {
  const char* data = t.data();
  const std::size_t n = t.size();
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i a = _mm_set1_epi8('a');
  const __m128i letters = _mm_set1_epi8(25);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i zero = _mm_setzero_si128();
  for (; p + 16 <= n; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i letter =
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(_mm_or_si128(v, caseBit), a), letters), zero);
    const __m128i quotes =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
    const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), quotes);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, other)));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  while (p < n && !isWordChar(static_cast<unsigned char>(data[p])) && data[p] != '"' &&
         data[p] != '\'')
    ++p;
  return p;
}

std::size_t wordRun(std::string_view t, std::size_t p, char* lowered) noexcept {
  const char* data = t.data();
  const std::size_t n = t.size();
  std::size_t end = p;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i a = _mm_set1_epi8('a');
  const __m128i upperA = _mm_set1_epi8('A');
  const __m128i letters = _mm_set1_epi8(25);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i underscore = _mm_set1_epi8('_');
  const __m128i zero = _mm_setzero_si128();
  for (; end + 16 <= n; end += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
    const __m128i letter =
        _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(_mm_or_si128(v, caseBit), a), letters), zero);
    const __m128i upper = _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(v, upperA), letters), zero);
    const __m128i word = _mm_or_si128(letter, _mm_cmpeq_epi8(v, underscore));
    if (end - p < kLongestEntry) {
      const __m128i low = _mm_add_epi8(v, _mm_and_si128(upper, caseBit));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lowered + (end - p)), low);
    }
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(word));
    if (mask != 0xFFFF) return end - p + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  for (; end < n && isWordChar(static_cast<unsigned char>(data[end])); ++end) {
    if (end - p < kLongestEntry)
      lowered[end - p] = lowerWordChar(static_cast<unsigned char>(data[end]));
  }
  return end - p;
}

bool wordKeyAt(std::string_view t, std::size_t p, std::size_t length, std::uint64_t& a,
               std::uint64_t& b) noexcept {
#if defined(__x86_64__) || defined(_M_X64)
  if (t.size() - p < kLongestEntry) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + p));
  const __m128i upper = _mm_cmpeq_epi8(
      _mm_subs_epu8(_mm_sub_epi8(v, _mm_set1_epi8('A')), _mm_set1_epi8(25)), _mm_setzero_si128());
  const __m128i lowered = _mm_add_epi8(v, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i inWord = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(length)));
  const __m128i bytes = _mm_and_si128(lowered, inWord);
  a = static_cast<std::uint64_t>(_mm_cvtsi128_si64(bytes));
  b = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
  return true;
#else
  (void)t;
  (void)p;
  (void)length;
  (void)a;
  (void)b;
  return false;
#endif
}

// The position of the first `unit` from `from` on, or npos.
std::size_t findIn(std::u16string_view t, char16_t unit, std::size_t from) noexcept {
  return findUnit(t, unit, from);
}
std::size_t findIn(std::string_view t, char16_t unit, std::size_t from) noexcept {
  if (from >= t.size()) return std::string_view::npos;
  const void* found = std::memchr(t.data() + from, static_cast<char>(unit), t.size() - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - t.data())
               : std::string_view::npos;
}

// Advances the 1-based position i over at most kSearchBound characters up to, not
// including, the next CR LF, and returns how many it passed. When no CR LF comes within
// the bound (past the end of the text none can), the whole bound is passed.
template <typename Char>
std::int64_t passToLineEnd(std::basic_string_view<Char> t, std::int64_t& i) {
  const std::int64_t from = i;
  if (from >= 1 && from <= static_cast<std::int64_t>(t.size())) {
    for (std::size_t p = findIn(t, u'\r', static_cast<std::size_t>(from - 1));
         p != std::basic_string_view<Char>::npos; p = findIn(t, u'\r', p + 1)) {
      if (p + 1 < t.size() && t[p + 1] == Char('\n')) {
        const std::int64_t count = static_cast<std::int64_t>(p) + 1 - from;
        if (count >= kSearchBound) break;
        i = from + count;
        return count;
      }
    }
  }
  i = from + kSearchBound;
  return kSearchBound;
}

std::int32_t selectionValue(std::int64_t value) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
}

void applyEntry(RichTextBuffer& buffer, std::u16string_view entry, std::uint32_t colour) {
  if (entry.empty()) return;
  buffer.setSelColor(colour);
  buffer.setSelText(entry);
}

}  // namespace

void loadKeywordLists() {
  WordLists& lists = wordLists();
  lists.functionNames = kFunctionNames;
  lists.keywords = kKeywords;
  lists.index.clear();
  lists.index.add(kFunctionNames, false);
  lists.index.add(kKeywords, true);
}

const std::u16string& functionNameList() { return wordLists().functionNames; }
const std::u16string& keywordList() { return wordLists().keywords; }

namespace {

// The colourer over the buffer's text `t`, held as characters or as bytes. Every
// replacement keeps the length and lies behind the scan, and the buffer makes a
// replacement of the same length in place: its own text serves as the copy, whose
// positions stay valid throughout and which is never read where it changed.
template <typename Char>
void colourText(RichTextBuffer& buffer, std::basic_string_view<Char> t) {
  const WordLists& lists = wordLists();
  const auto n = static_cast<std::int64_t>(t.size());
  // The current word: its length, its start, whether its letters stand as one run (a
  // word goes on after a string literal or a comment) and, as far as an entry could be
  // as long, its letters in lower case (words are ASCII).
  std::int64_t wordLength = 0;
  std::int64_t wordStart = 0;  // 1-based
  bool oneRun = true;
  // The word's first letters as the index looks them up, zero bytes after them; the room
  // beyond takes what a run writes past them.
  char key[2 * kLongestEntry + 8] = {};

  for (std::int64_t i = 1; i <= n; ++i) {
    const char16_t c = static_cast<std::make_unsigned_t<Char>>(t[i - 1]);
    if (isWordChar(c)) {
      // The word characters from here on, at once.
      if (wordLength == 0) {
        wordStart = i;
        oneRun = true;
      } else {
        oneRun = false;
      }
      const std::size_t at = static_cast<std::size_t>(std::min<std::int64_t>(wordLength, kLongestEntry));
      const std::size_t length = wordRun(t, static_cast<std::size_t>(i - 1), key + at);
      wordLength += static_cast<std::int64_t>(length);
      i += static_cast<std::int64_t>(length) - 1;
    } else if (c == u'"') {
      // A string literal: go on right after its closing quote. The word, if any, goes on
      // too, as does an apostrophe comment below.
      const std::int64_t limit = std::min(n, i + kSearchBound);
      const std::size_t quote = findIn(t, u'"', static_cast<std::size_t>(i));
      const std::int64_t p = quote == std::basic_string_view<Char>::npos
                                 ? n + 1
                                 : static_cast<std::int64_t>(quote) + 1;
      i = p <= limit ? p : i + kSearchBound;
    } else if (c == u'\'') {
      buffer.setSelStart(selectionValue(i - 1));
      std::int64_t count = passToLineEnd(t, i);
      buffer.setSelLength(selectionValue(count));
      buffer.setSelColor(kCommentGreen);
    } else if (wordLength > 0) {
      buffer.setSelStart(selectionValue(wordStart - 1));
      buffer.setSelLength(selectionValue(wordLength));
      const auto length = static_cast<std::size_t>(wordLength);
      std::uint64_t a = 0;
      std::uint64_t b = 0;
      if (length <= kLongestEntry &&
          !(oneRun && wordKeyAt(t, static_cast<std::size_t>(wordStart - 1), length, a, b))) {
        // Only the letters count; what the runs wrote after them goes.
        std::memset(key + length, 0, kLongestEntry - length);
        std::tie(a, b) = EntryIndex::wordsOf(key);
      }
      if (const EntryIndex::Found* found = lists.index.lookup(a, b, length)) {
        applyEntry(buffer, found->functionName, kBlack);
        applyEntry(buffer, found->keyword, kKeywordBlue);
      }
      if (length == 3 && a == kRemKey && b == 0) {
        // A Rem comment: from the three letters before the character that ended the
        // word to the end of the line, written back in lower case.
        buffer.setSelStart(selectionValue(i - 4));
        std::int64_t rounds = passToLineEnd(t, i);
        buffer.setSelLength(selectionValue(3 + rounds));
        buffer.setSelColor(kCommentGreen);
        buffer.setSelText(toLower(buffer.selText()));
      }
      wordLength = 0;
    }
    if (wordLength == 0 && i < n) {
      // Nothing happens at the characters up to the next one the colourer acts on.
      i = static_cast<std::int64_t>(skipToInteresting(t, static_cast<std::size_t>(i)));
    }
  }
  buffer.setSelStart(0);
}

}  // namespace

void colourSource(RichTextBuffer& buffer) {
  if (const std::optional<std::string_view> bytes = buffer.textBytes())
    colourText(buffer, *bytes);
  else
    colourText(buffer, std::u16string_view(buffer.text()));
}

}  // namespace qm
