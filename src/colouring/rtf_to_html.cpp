#include "colouring/rtf_to_html.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "colouring/small_copy.h"
#include "platform/error.h"
#include "platform/text.h"

namespace qm {

const std::u16string_view CharacterTable =
    u"        {00}\u00a9       {a9}\u00b4       {b4}\u00ab       {ab}"
    u"\u00bb       {bb}\u00a1       {a1}\u00bf       {bf}\u00c0       {c0}"
    u"\u00e0       {e0}\u00c1       {c1}\u00e1       {e1}\u00c2       {c2}"
    u"\u00e2       {e2}\u00c3       {c3}\u00e3       {e3}\u00c4       {c4}"
    u"\u00e4       {e4}\u00c5       {c5}\u00e5       {e5}\u00c6       {c6}"
    u"\u00e6       {e6}\u00c7       {c7}\u00e7       {e7}\u00d0       {d0}"
    u"\u00f0       {f0}\u00c8       {c8}\u00e8       {e8}\u00c9       {c9}"
    u"\u00e9       {e9}\u00ca       {ca}\u00ea       {ea}\u00cb       {cb}"
    u"\u00eb       {eb}\u00cc       {cc}\u00ec       {ec}\u00cd       {cd}"
    u"\u00ed       {ed}\u00ce       {ce}\u00ee       {ee}\u00cf       {cf}"
    u"\u00ef       {ef}\u00d1       {d1}\u00f1       {f1}\u00d2       {d2}"
    u"\u00f2       {f2}\u00d3       {d3}\u00f3       {f3}\u00d4       {d4}"
    u"\u00f4       {f4}\u00d5       {d5}\u00f5       {f5}\u00d6       {d6}"
    u"\u00f6       {f6}\u00d8       {d8}\u00f8       {f8}\u00d9       {d9}"
    u"\u00f9       {f9}\u00da       {da}\u00fa       {fa}\u00db       {db}"
    u"\u00fb       {fb}\u00dc       {dc}\u00fc       {fc}\u00dd       {dd}"
    u"\u00fd       {fd}\u00ff       {ff}\u00de       {de}\u00fe       {fe}"
    u"\u00df       {df}\u00a7       {a7}\u00b6       {b6}\u00b5       {b5}"
    u"\u00a6       {a6}\u00b1       {b1}\u00b7       {b7}\u00a8       {a8}"
    u"\u00b8       {b8}\u00aa       {aa}\u00ba       {ba}\u00ac       {ac}"
    u"\u00ad       {ad}\u00af       {af}\u00b0       {b0}\u00b9       {b9}"
    u"\u00b2       {b2}\u00b3       {b3}\u00bc       {bc}\u00bd       {bd}"
    u"\u00be       {be}\u00d7       {d7}\u00f7       {f7}\u00a2       {a2}"
    u"\u00a3       {a3}\u00a4       {a4}\u00a5       {a5}";

ColourSlots& colourSlots() {
  static ColourSlots slots;
  return slots;
}

namespace {

using View = std::u16string_view;
constexpr std::size_t npos = View::npos;
// Positions of the colour table are 16-bit.
constexpr std::size_t kMaxTablePosition = 32767;

int hexDigit(char16_t c) noexcept {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool isLowerHexDigit(char16_t c) noexcept {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

View trimBlanks(View text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// The replacements of CharacterTable by the number of their key. The text holds "{"
// only where a key starts, so a key is found in it exactly when its record is here.
struct EscapeTable {
  std::array<bool, 256> present{};
  std::array<View, 256> replacement{};
};

const EscapeTable& escapeTable() {
  static const EscapeTable table = [] {
    EscapeTable t;
    for (std::size_t r = 0; r + 12 <= CharacterTable.size(); r += 12) {
      View record = CharacterTable.substr(r, 12);
      int code = hexDigit(record[9]) * 16 + hexDigit(record[10]);
      t.present[code] = true;
      t.replacement[code] = trimBlanks(record.substr(0, 8));
    }
    return t;
  }();
  return table;
}

// A colour component: the text read as a decimal number (sign, digits, decimal point,
// exponent; blanks around it), rounded down, in the 16-bit range. Worked out on the
// digits themselves, so that neither the locale nor floating-point rounding plays a part.
int readComponent(View text) {
  text = trimBlanks(text);
  std::size_t k = 0;
  auto isDigit = [&](std::size_t p) { return p < text.size() && text[p] >= u'0' && text[p] <= u'9'; };
  auto sign = [&] {
    bool negative = k < text.size() && text[k] == u'-';
    if (k < text.size() && (text[k] == u'+' || text[k] == u'-')) ++k;
    return negative;
  };
  const bool negative = sign();
  std::u16string digits;  // all digits of the mantissa, without the point
  long long point = 0;    // how many of them stand before the point
  while (isDigit(k)) digits += text[k++];
  point = static_cast<long long>(digits.size());
  if (k < text.size() && text[k] == u'.') {
    ++k;
    while (isDigit(k)) digits += text[k++];
  }
  if (digits.empty()) raiseTypeMismatch();
  if (k < text.size() && (text[k] == u'e' || text[k] == u'E')) {
    ++k;
    const bool negativeExponent = sign();
    if (!isDigit(k)) raiseTypeMismatch();
    long long exponent = 0;
    while (isDigit(k)) exponent = std::min(exponent * 10 + (text[k++] - u'0'), 1000000LL);
    point += negativeExponent ? -exponent : exponent;
  }
  if (k != text.size()) raiseTypeMismatch();

  std::size_t first = digits.find_first_not_of(u'0');
  if (first == std::u16string::npos) return 0;
  point -= static_cast<long long>(first);
  digits.erase(0, first);
  if (point > 5) raiseOverflow();  // at least 100,000
  long long whole = 0;
  for (long long d = 0; d < point; ++d)
    whole = whole * 10 + (d < static_cast<long long>(digits.size()) ? digits[d] - u'0' : 0);
  bool fraction = point < 0 ? true
                            : digits.find_first_not_of(u'0', static_cast<std::size_t>(point)) !=
                                  std::u16string::npos;
  long long value = negative ? -whole - (fraction ? 1 : 0) : whole;
  if (value < -32768 || value > 32767) raiseOverflow();
  return static_cast<int>(value);
}

int clampComponent(int value) { return value < 0 ? 0 : value > 255 ? 255 : value; }

// Reads the colour table of the markup into the slots, or sets all three to black when
// the markup has no complete table. Markup in bytes has one byte per character, so its
// positions are the characters' positions; only the table itself is decoded.
template <typename Char>
void readColourTableOf(std::basic_string_view<Char> markup) {
  std::size_t table;
  if constexpr (sizeof(Char) == 1)
    table = markup.find("{\\colortbl");
  else
    table = markup.find(u"{\\colortbl");
  std::size_t tablePosition = table == npos ? 0 : table + 1;  // 1-based, 0 for none
  if (tablePosition > kMaxTablePosition) raiseOverflow();
  std::size_t close = markup.find(Char('}'), tablePosition);
  std::size_t closePosition = close == npos ? 0 : close + 1;
  if (closePosition > kMaxTablePosition) raiseOverflow();
  if (tablePosition == 0 || closePosition == 0) {
    for (auto& slot : colourSlots().slot) slot = u"#000000";
    return;
  }
  if constexpr (sizeof(Char) == 1)
    readColourTable(decodeWindows1252(markup.substr(table, close - table)));
  else
    readColourTable(markup.substr(table, close - table));
}

// The characters outside control words that are not copied as they stand.
struct SpecialCharacters {
  std::array<bool, 128> is{};
  constexpr SpecialCharacters() {
    for (char c : {'\\', '<', '>', '&', '{', '}', '\r', '\n'}) is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SpecialCharacters kSpecial;

// A character's code, for markup in text or in bytes.
inline unsigned unitOf(char16_t c) noexcept { return c; }
inline unsigned unitOf(char c) noexcept { return static_cast<unsigned char>(c); }

template <typename Char>
inline bool isSpecial(Char c) noexcept {
  const unsigned u = unitOf(c);
  return u < 128 && kSpecial.is[u];
}


#if defined(__SSE2__) || defined(_M_X64)
#define QM_RTF_SSE2 1
#endif

// The rare ways out of the output's hot paths are kept out of line, so that those paths
// stay small enough to be inlined where every tag is written.
#if defined(__GNUC__)
#define QM_RTF_RARE __attribute__((noinline, cold))
#else
#define QM_RTF_RARE
#endif

#ifdef QM_RTF_SSE2
// The index of the first of eight characters that is special, or 8.
inline unsigned firstSpecial(__m128i chars) noexcept {
  __m128i hit = _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\\'));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'<')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'>')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'&')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'{')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'}')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\r')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi16(chars, _mm_set1_epi16(u'\n')));
  const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)) | 0x10000u;
  return static_cast<unsigned>(std::countr_zero(mask)) / 2;
}
#endif

// Copies the characters of text from `from` on up to the first special one into `out`
// and returns how many it copied. A special character must come before the end of the
// text; `out` has room for eight characters more than that.
std::size_t copyPlain(View text, std::size_t from, char16_t* out) noexcept {
  const char16_t* data = text.data();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  for (; p + 8 <= text.size(); p += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - from)), chars);
    const unsigned plain = firstSpecial(chars);
    if (plain < 8) return p - from + plain;
  }
#endif
  for (; !isSpecial(data[p]); ++p) out[p - from] = data[p];
  return p - from;
}

// The same as bytes, for the characters below 128: copies from `from` on up to the first
// special character or the first one above 127, whichever comes first. A special
// character must come before the end of the text; `out` has room for eight bytes more
// than that.
std::size_t copyPlainAscii(View text, std::size_t from, char* out) noexcept {
  const char16_t* data = text.data();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; p + 8 <= text.size(); p += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (p - from)), _mm_packus_epi16(chars, chars));
    const unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi16(_mm_and_si128(chars, nonAscii), _mm_setzero_si128())));
    const unsigned stop = std::min(firstSpecial(chars), static_cast<unsigned>(std::countr_one(ascii)) / 2);
    if (stop < 8) return p - from + stop;
  }
#endif
  for (; !isSpecial(data[p]) && data[p] < 0x80; ++p) out[p - from] = static_cast<char>(data[p]);
  return p - from;
}

// The position of the first blank or backslash from `from` on, or the text's length.
std::size_t findBlankOrBackslash(View text, std::size_t from) noexcept {
  const char16_t* data = text.data();
  const std::size_t n = text.size();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  const __m128i blank = _mm_set1_epi16(u' ');
  const __m128i backslash = _mm_set1_epi16(u'\\');
  for (; p + 8 <= n; p += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi16(chars, blank), _mm_cmpeq_epi16(chars, backslash)));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask))) / 2;
  }
#endif
  while (p < n && data[p] != u' ' && data[p] != u'\\') ++p;
  return p;
}

#ifdef QM_RTF_SSE2
// The bits of the sixteen bytes that are special.
inline unsigned specialBytes(__m128i bytes) noexcept {
  __m128i hit = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
  hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// The same for markup in bytes, which the page takes as they stand: every byte that is
// not special is copied, those above 127 too, since each is the page's byte for the
// character it stands for. `out` has room for sixteen bytes more than the run.
std::size_t copyPlain(std::string_view text, std::size_t from, char* out) noexcept {
  const char* data = text.data();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  for (; p + 16 <= text.size(); p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - from)), bytes);
    if (const unsigned special = specialBytes(bytes); special != 0)
      return p - from + static_cast<std::size_t>(std::countr_zero(special));
  }
#endif
  for (; !isSpecial(data[p]); ++p) out[p - from] = data[p];
  return p - from;
}

std::size_t findBlankOrBackslash(std::string_view text, std::size_t from) noexcept {
  const char* data = text.data();
  const std::size_t n = text.size();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const int mask = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, backslash)));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#endif
  while (p < n && data[p] != ' ' && data[p] != '\\') ++p;
  return p;
}

// The position of the first CR from `from` on, or npos.
std::size_t findCr(View text, std::size_t from) noexcept { return findUnit(text, u'\r', from); }
// Inline, sixteen at a time: the next CR is mostly a line of markup away, too near for
// the library's search to pay for its call.
std::size_t findCr(std::string_view text, std::size_t from) noexcept {
  const char* data = text.data();
  const std::size_t n = text.size();
  std::size_t p = from;
#ifdef QM_RTF_SSE2
  const __m128i cr = _mm_set1_epi8('\r');
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
    if (mask != 0) return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; p < n; ++p)
    if (data[p] == '\r') return p;
  return npos;
}

// A control word or other literal of the dialect, given as a template argument, so that
// its units in either width are known when the comparison is compiled.
template <std::size_t N>
struct Word {
  char text[N];
  constexpr Word(const char (&literal)[N]) {  // NOLINT: implicit, to be written as a literal
    for (std::size_t k = 0; k < N; ++k) text[k] = literal[k];
  }
  static constexpr std::size_t size() noexcept { return N - 1; }
};

template <typename Char, auto W>
struct WordUnits {
  static constexpr auto units = [] {
    std::array<Char, W.size()> out{};
    for (std::size_t k = 0; k < W.size(); ++k) out[k] = static_cast<Char>(W.text[k]);
    return out;
  }();
};

// The conversion's output as text: characters written straight into a buffer that grows
// ahead of them. Every piece asks for its room first.
class WideOutput {
 public:
  static constexpr bool kWide = true;

  explicit WideOutput(std::size_t expected) { grow(std::max<std::size_t>(expected, 64)); }

  // Room for n more characters.
  char16_t* room(std::size_t n) {
    if (capacity_ - used_ < n) grow(std::max(capacity_ * 2, used_ + n));
    return text_.data() + used_;
  }
  void advance(std::size_t n) noexcept { used_ += n; }

  template <std::size_t N>
  void put(const char16_t (&literal)[N]) {
    constexpr std::size_t length = N - 1;
    char16_t* out = room(length);
    for (std::size_t k = 0; k < length; ++k) out[k] = literal[k];
    used_ += length;
  }
  // A literal of ASCII characters.
  template <Word W>
  void putAscii() {
    char16_t* out = room(W.size());
    for (std::size_t k = 0; k < W.size(); ++k) out[k] = static_cast<char16_t>(W.text[k]);
    used_ += W.size();
  }
  void put(View piece) {
    char16_t* out = room(piece.size());
    for (char16_t c : piece) *out++ = c;
    used_ += piece.size();
  }
  // The same for a longer piece.
  void putLong(View piece) {
    std::memcpy(room(piece.size()), piece.data(), piece.size() * sizeof(char16_t));
    used_ += piece.size();
  }
  void put(char16_t c) {
    *room(1) = c;
    ++used_;
  }

  // The result, handed over without a copy: a page's output is as large as its source.
  std::u16string take() {
    text_.resize(used_);
    return std::move(text_);
  }
  // The result when there is none.
  std::u16string none() { return {}; }

 private:
  void grow(std::size_t capacity) {
    text_.resize(capacity);
    capacity_ = capacity;
  }

  std::u16string text_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

inline bool isHighSurrogate(char16_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// The conversion's output already in the bytes that a TextWriter writes for the text:
// each character in Windows-1252, "&#N;" for one the code page lacks and for a surrogate
// pair. A high surrogate that ends a piece waits for the next piece, in case that begins
// with its low half.
class PageOutput {
 public:
  static constexpr bool kWide = false;

  // Appends to `bytes`.
  PageOutput(std::string& bytes, std::size_t expected)
      : bytes_(bytes), start_(bytes.size()), capacity_(bytes.size()), used_(bytes.size()) {
    grow(used_ + std::max<std::size_t>(expected, 64));
  }

  template <std::size_t N>
  void put(const char16_t (&literal)[N]) {
    if constexpr (N == 2) {
      put(literal[0]);
    } else {
      bool ascii = true;
      for (std::size_t k = 0; k + 1 < N; ++k) ascii = ascii && literal[k] < 0x80;
      if (!ascii || high_ != 0) {
        put(View(literal, N - 1));
        return;
      }
      char* out = room(N - 1);
      for (std::size_t k = 0; k + 1 < N; ++k) out[k] = static_cast<char>(literal[k]);
      used_ += N - 1;
    }
  }
  // A literal of ASCII characters, whose bytes are its characters.
  template <Word W>
  void putAscii() {
    if (high_ != 0) {
      putEncoded(View(WordUnits<char16_t, W>::units.data(), W.size()));
      return;
    }
    std::memcpy(room(W.size()), W.text, W.size());
    used_ += W.size();
  }
  // A byte already encoded.
  void putByte(char byte) {
    if (high_ != 0) putEncoded({});
    *room(1) = byte;
    ++used_;
  }
  // Bytes already encoded, mostly a few of them (a tag).
  void putBytes(std::string_view bytes) {
    if (high_ != 0) putEncoded({});
    detail::copyBytes(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // ASCII, nearly all that comes, goes straight in, eight characters at a time where
  // the processor has the instructions for it.
  void put(View piece) {
    if (piece.empty()) return;
    if (high_ == 0) {
      char* out = room(piece.size());
      const char16_t* in = piece.data();
      const std::size_t n = piece.size();
      std::size_t k = 0;
#ifdef QM_RTF_SSE2
      const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
      for (; k + 8 <= n; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), _mm_setzero_si128())) != 0xFFFF)
          break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(v, v));
      }
#endif
      for (; k < n && in[k] < 0x80; ++k) out[k] = static_cast<char>(in[k]);
      used_ += k;
      if (k == n) return;
      piece.remove_prefix(k);
    }
    putEncoded(piece);
  }
  void putLong(View piece) { put(piece); }
  void put(char16_t c) {
    if (high_ == 0 && !isHighSurrogate(c)) {
      if (const int byte = encodeWindows1252(c); byte >= 0) {
        *room(1) = static_cast<char>(byte);
        ++used_;
        return;
      }
    }
    putEncoded(View(&c, 1));
  }
  // Room for n more bytes.
  char* room(std::size_t n) {
    if (capacity_ - used_ < n) grow(std::max(capacity_ * 2, used_ + n));
    return data_ + used_;
  }
  void advance(std::size_t n) noexcept { used_ += n; }
  // True while a high surrogate waits for the next character.
  bool holding() const noexcept { return high_ != 0; }

  void take() {
    if (high_ != 0) putEncoded({});
    bytes_.resize(used_);
  }
  // No result: nothing is appended.
  void none() { bytes_.resize(start_); }

 private:
  QM_RTF_RARE void grow(std::size_t capacity) {
    bytes_.resize(capacity);
    data_ = bytes_.data();
    capacity_ = capacity;
  }

  // The general way, through the encoder, with a high surrogate held back from one piece
  // to the next; an empty piece lets a held one go on its own.
  QM_RTF_RARE void putEncoded(View piece) {
    encoded_.clear();
    if (high_ != 0) {
      const char16_t pair[2] = {high_, piece.empty() ? char16_t(0) : piece.front()};
      high_ = 0;
      if (isLowSurrogate(pair[1])) {
        appendWindows1252(View(pair, 2), encoded_);
        piece.remove_prefix(1);
      } else {
        appendWindows1252(View(pair, 1), encoded_);
      }
    }
    if (!piece.empty() && isHighSurrogate(piece.back())) {
      high_ = piece.back();
      piece.remove_suffix(1);
    }
    appendWindows1252(piece, encoded_);
    std::memcpy(room(encoded_.size()), encoded_.data(), encoded_.size());
    used_ += encoded_.size();
  }

  std::string& bytes_;  // bytes_[start_, used_) are the output; the rest is room
  char* data_ = nullptr;  // bytes_.data(), kept at hand
  std::size_t start_;
  std::size_t capacity_;
  std::size_t used_;
  char16_t high_ = 0;
  std::string encoded_;
};

// One conversion: reads the markup a piece at a time into the output. The markup is
// text, or the bytes of the file it was read from, one byte per character.
template <typename Char, typename Out>
class Converter {
 public:
  using Result = decltype(std::declval<Out&>().take());
  using Markup = std::basic_string_view<Char>;
  static constexpr bool kBytes = sizeof(Char) == 1;

  // The output is made from `outArgs` (a page's bytes to append to) and the size expected.
  template <typename... OutArgs>
  explicit Converter(Markup markup, OutArgs&... outArgs)
      : m_(markup), out_(outArgs..., markup.size()) {
    for (int slot = 1; slot <= 2; ++slot) {
      fontTag_[slot] = u"<FONT COLOR=\"" + colourSlots().slot[slot] + u"\">";
      if constexpr (!Out::kWide) appendWindows1252(fontTag_[slot], fontTagBytes_[slot]);
    }
  }

  Result run() {
    std::size_t start = find<"\r\n\\deflang">();
    if (start == npos) return out_.none();
    std::size_t i = start + 2;
    std::size_t chunkEnd = findParagraphMark(i);
    if (chunkEnd == npos) return out_.none();
    for (;;) {
      chunkEnd_ = chunkEnd;
      while (i <= chunkEnd) i = readAt(i);
      // The next chunk starts with the \par of this paragraph mark, which yields nothing.
      i = chunkEnd + 2;
      std::size_t next = findParagraphMark(chunkEnd + 1);
      if (next == npos) return out_.take();
      out_.template putAscii<"<br>">();
      chunkEnd = next;
    }
  }

 private:
  // The first occurrence of the literal in the markup.
  template <Word W>
  std::size_t find() const noexcept {
    return m_.find(Markup(WordUnits<Char, W>::units.data(), W.size()));
  }

  // The first CR LF followed by "\par" from `from` on.
  std::size_t findParagraphMark(std::size_t from) const noexcept {
    for (std::size_t p = findCr(m_, from); p != npos; p = findCr(m_, p + 1))
      if (at<"\r\n\\par">(p)) return p;
    return npos;
  }

  // True when the markup holds the literal at position k.
  template <Word W>
  bool at(std::size_t k) const noexcept {
    constexpr std::size_t length = W.size();
    if (k > m_.size() || m_.size() - k < length) return false;
    // A comparison of known size, which the compiler makes a few word comparisons.
    return std::memcmp(m_.data() + k, WordUnits<Char, W>::units.data(), length * sizeof(Char)) == 0;
  }

  // Reads what starts at k (never beyond the chunk's end) and returns where reading goes
  // on.
  std::size_t readAt(std::size_t k) {
    const Char* data = m_.data();
    const Char c = data[k];
    if (c == Char('\\')) {
      if (const std::size_t next = readBufferWord(k); next != 0) return next;
      return readControl(k);
    }
    if (!isSpecial(c)) {
      // Plain text is copied as it stands, a run at a time. The CR of the paragraph mark
      // at the chunk's end stops every run, so the run fits in the chunk's length.
      if constexpr (kBytes) {
        const std::size_t length = copyPlain(m_, k, out_.room(chunkEnd_ - k + 16));
        out_.advance(length);
        return k + length;
      } else if constexpr (Out::kWide) {
        const std::size_t length = copyPlain(m_, k, out_.room(chunkEnd_ - k + 8));
        out_.advance(length);
        return k + length;
      } else {
        std::size_t end = k;
        for (;;) {
          // Bytes go straight in unless a high surrogate waits for the next character.
          if (!out_.holding()) {
            const std::size_t length = copyPlainAscii(m_, end, out_.room(chunkEnd_ - end + 8));
            out_.advance(length);
            end += length;
          }
          if (isSpecial(data[end])) return end;
          out_.put(data[end++]);  // above 127: through the encoder
        }
      }
    }
    switch (unitOf(c)) {
      case '<':
        out_.template putAscii<"&lt;">();
        break;
      case '>':
        out_.template putAscii<"&gt;">();
        break;
      case '&':
        out_.template putAscii<"&amp;">();
        break;
      case '}':
        putClosers();
        break;
      default:  // "{", CR, LF
        break;
    }
    return k + 1;
  }

  // The words that the rich-text buffer writes on every line and at every run, read at
  // once where they stand at k, each yielding what it yields read word by word: the word
  // of a paragraph mark nothing, as the skip rule finds; \plain\f0\fs20, with which every
  // run starts, what \plain yields; and \cf1 or \cf2 after it what the colour switch
  // yields. Returns where reading goes on, or 0 when none of them stands at k.
  std::size_t readBufferWord(std::size_t k) {
    // Near the end of the markup the general reader takes them, which yields the same.
    if (m_.size() - k < kLongestBufferWord) return 0;
    if (!isAt<"\\p">(k)) return 0;
    if (isAt<"ar ">(k + 2)) return k + 5;
    if (!isAt<"lain\\f0\\fs20">(k + 2)) return 0;
    const Char after = m_[k + 14];
    if (after != Char(' ') && after != Char('\\')) return 0;
    if (fontOpen_) {
      out_.template putAscii<"</FONT>">();
      fontOpen_ = false;
    }
    closeStyles(0);
    if (after == Char(' ')) return k + 15;
    if (isAt<"\\cf1 ">(k + 14)) {
      openFont(1);
      return k + 19;
    }
    if (isAt<"\\cf2 ">(k + 14)) {
      openFont(2);
      return k + 19;
    }
    return k + 14;
  }

  // The longest of those words, \plain\f0\fs20\cf1 and a blank.
  static constexpr std::size_t kLongestBufferWord = 19;

  // at() where the caller has made sure that the literal fits before the markup's end.
  template <Word W>
  bool isAt(std::size_t k) const noexcept {
    const Char* units = WordUnits<Char, W>::units.data();
    return std::memcmp(m_.data() + k, units, W.size() * sizeof(Char)) == 0;
  }

  std::size_t readControl(std::size_t k) {
    if (k + 1 >= m_.size()) return skip(k);
    const unsigned first = unitOf(m_[k + 1]);
    // The colour switches look at three characters only, so \cf12 counts as \cf1, and a
    // switch opens a further FONT element while one is open.
    if (first == 'p' && at<"la">(k + 2)) {
      if (fontOpen_) {
        out_.template putAscii<"</FONT>">();
        fontOpen_ = false;
      }
    } else if (first == 'c' && at<"f1">(k + 2)) {
      openFont(1);
    } else if (first == 'c' && at<"f2">(k + 2)) {
      openFont(2);
    }
    switch (first) {
      case 'b':
        if (at<" ">(k + 2)) return openStyle(u"<B>", u'B', k + 3);
        if (at<"\\">(k + 2)) return openStyle(u"<B>", u'B', k + 2);
        if (at<"bullet ">(k + 1)) return put(u"\u2022", k + 8);
        break;
      case 'e':
        if (at<"emdash ">(k + 1)) return put(u"\u2014", k + 8);
        break;
      case 'i':
        if (at<" ">(k + 2)) return openStyle(u"<I>", u'I', k + 3);
        if (at<"\\">(k + 2)) return openStyle(u"<I>", u'I', k + 2);
        break;
      case 'l':
        if (at<"ldblquote ">(k + 1)) return put(u"\u201c", k + 11);
        if (at<"lquote ">(k + 1)) return put(u"\u2018", k + 8);
        break;
      case 'p':
        if (at<"plain\\">(k + 1)) return closeStyles(k + 6);
        if (at<"plain ">(k + 1)) return closeStyles(k + 7);
        break;
      case 'r':
        if (at<"rquote ">(k + 1)) return put(u"\u2019", k + 8);
        if (at<"rdblquote ">(k + 1)) return put(u"\u201d", k + 11);
        break;
      case 't':
        if (at<"tab ">(k + 1)) return put(u"\t", k + 5);
        break;
      case '\'':
        if (k + 3 < m_.size()) {
          putEscape(unitOf(m_[k + 2]), unitOf(m_[k + 3]));
          return k + 4;
        }
        break;
      case '~':
        return put(u" ", k + 2);
      case '{':
      case '}':
      case '\\':
        out_.put(static_cast<char16_t>(first));
        return k + 2;
      case '\r':
      case '\n':
        return put(u"\r\n", k + 2);
      default:
        break;
    }
    return skip(k);
  }

  // Any other control word: passes over everything up to a blank (which goes with it) or
  // up to the next backslash.
  std::size_t skip(std::size_t k) const {
    const std::size_t j = findBlankOrBackslash(m_, k + 1);
    if (j >= m_.size()) return m_.size();
    return j + (m_[j] == Char(' '));
  }

  template <std::size_t N>
  std::size_t put(const char16_t (&text)[N], std::size_t next) {
    out_.put(text);
    return next;
  }

  // The closing tags owed are kept as the letters B and I in the order opened, so that
  // opening one more costs the same however many are owed.
  std::size_t openStyle(const char16_t (&tag)[4], char16_t letter, std::size_t next) {
    out_.put(tag);
    owed_.push_back(letter);
    return next;
  }

  void putClosers() {
    if (owed_.empty()) return;
    for (auto letter = owed_.rbegin(); letter != owed_.rend(); ++letter)
      *letter == u'B' ? out_.template putAscii<"</B>">() : out_.template putAscii<"</I>">();
  }

  std::size_t closeStyles(std::size_t next) {
    putClosers();
    owed_.clear();
    return next;
  }

  void openFont(int slot) {
    if constexpr (Out::kWide)
      out_.putLong(fontTag_[slot]);
    else
      out_.putBytes(fontTagBytes_[slot]);
    fontOpen_ = true;
  }

  void putEscape(unsigned first, unsigned second) {
    const int high = hexDigit(static_cast<char16_t>(first));
    const int low = hexDigit(static_cast<char16_t>(second));
    if constexpr (kBytes) {
      // The table holds for every key the character of the key's own code, and the
      // fallback gives the same character, so on the page every escape is the byte of
      // its two digits; only 00, whose replacement is empty, yields nothing.
      if (high < 0 || low < 0) raiseTypeMismatch();
      if (const int code = high * 16 + low; code != 0) out_.putByte(static_cast<char>(code));
      return;
    }
    if (isLowerHexDigit(static_cast<char16_t>(first)) &&
        isLowerHexDigit(static_cast<char16_t>(second))) {
      const EscapeTable& table = escapeTable();
      int code = high * 16 + low;
      if (table.present[code]) {
        const View replacement = table.replacement[code];
        if (replacement.size() == 1)
          out_.put(replacement.front());
        else
          out_.put(replacement);
        return;
      }
    }
    if (high < 0 || low < 0) raiseTypeMismatch();
    out_.put(decodeWindows1252(static_cast<unsigned char>(high * 16 + low)));
  }

  Markup m_;
  Out out_;
  std::size_t chunkEnd_ = 0;
  std::u16string owed_;  // B and I, the most recently opened last
  std::u16string fontTag_[3];
  std::string fontTagBytes_[3];  // the same encoded, for a page's bytes
  bool fontOpen_ = false;
};

}  // namespace

std::u16string convertRtfToHtml(std::u16string_view rtfText) {
  readColourTableOf(rtfText);
  return Converter<char16_t, WideOutput>(rtfText).run();
}

std::string convertRtfToHtmlEncoded(std::u16string_view rtfText) {
  readColourTableOf(rtfText);
  std::string out;
  Converter<char16_t, PageOutput>(rtfText, out).run();
  return out;
}

std::string convertRtfToHtmlEncoded(std::string_view rtfBytes) {
  std::string out;
  convertRtfToHtmlEncoded(rtfBytes, out);
  return out;
}

void convertRtfToHtmlEncoded(std::string_view rtfBytes, std::string& out) {
  readColourTableOf(rtfBytes);
  Converter<char, PageOutput>(rtfBytes, out).run();
}

void readColourTable(std::u16string_view tableText) {
  View entries = tableText.size() > 10 ? tableText.substr(10) : View();
  std::size_t from = 0;
  for (auto& slot : colourSlots().slot) {
    std::size_t semicolon = entries.find(u';', from);
    if (semicolon == npos) return;
    View entry = entries.substr(from, semicolon + 1 - from);
    from = semicolon + 1;
    std::u16string redText = textBetween(entry, u"\\red", u"\\green");
    std::u16string greenText = textBetween(entry, u"\\green", u"\\blue");
    std::u16string blueText = textBetween(entry, u"\\blue", u";");
    int blue = readComponent(blueText);
    int green = readComponent(greenText);
    int red = readComponent(redText);
    slot = toHtmlColour(clampComponent(red) + 256 * clampComponent(green) +
                        65536 * clampComponent(blue));
  }
}

std::u16string textBetween(std::u16string_view text, std::u16string_view startMarker,
                           std::u16string_view endMarker) {
  std::size_t a = text.find(startMarker);
  if (a == npos) return {};
  std::size_t b = text.find(endMarker);
  // 1-based positions, b = 0 when the end marker is missing.
  long long from = static_cast<long long>(a + 1 + startMarker.size());
  long long n = (b == npos ? 0 : static_cast<long long>(b + 1)) - from;
  if (n < 0) return {};
  return std::u16string(text.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)));
}

std::u16string toHtmlColour(std::int32_t colour) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  auto value = static_cast<std::uint32_t>(colour);
  std::u16string out = u"#";
  for (int shift = 0; shift <= 16; shift += 8) {
    unsigned component = (value >> shift) & 0xFF;
    out += kDigits[component >> 4];
    out += kDigits[component & 0xF];
  }
  return out;
}

}  // namespace qm
