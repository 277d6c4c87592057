#include "colouring/rtf_to_html.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/byte_scan.h"
#include "platform/error.h"
#include "platform/html_escape.h"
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

namespace {

using View = std::u16string_view;
constexpr std::size_t npos = View::npos;
// Positions of the colour table are 16-bit.
constexpr std::size_t kMaxTablePosition = 32767;

int hexDigit(unsigned c) noexcept {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

View trimBlanks(View text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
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
// the markup has no complete table. The markup has one byte per character, so its
// positions are the characters' positions; only the table itself is decoded.
void readColourTableOf(std::string_view markup, ColourSlots& slots) {
  const std::size_t table = markup.find("{\\colortbl");
  const std::size_t tablePosition = table == npos ? 0 : table + 1;  // 1-based, 0 for none
  if (tablePosition > kMaxTablePosition) raiseOverflow();
  const std::size_t close = markup.find('}', tablePosition);
  const std::size_t closePosition = close == npos ? 0 : close + 1;
  if (closePosition > kMaxTablePosition) raiseOverflow();
  if (tablePosition == 0 || closePosition == 0) {
    for (auto& slot : slots.slot) slot = u"#000000";
    return;
  }
  readColourTable(decodeWindows1252(markup.substr(table, close - table)), slots);
}

// The bytes outside control words that are not copied as they stand.
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> special{};
  for (char c : {'\\', '<', '>', '&', '{', '}', '\r', '\n'}) special[static_cast<unsigned char>(c)] = true;
  return special;
}();

inline bool isSpecial(char c) noexcept { return kSpecial[static_cast<unsigned char>(c)]; }
inline unsigned unitOf(char c) noexcept { return static_cast<unsigned char>(c); }

// The rare ways out of the output's hot paths are kept out of line, so that those paths
// stay small enough to be inlined where every tag is written.
#if defined(__GNUC__)
#define QM_RTF_RARE __attribute__((noinline, cold))
#else
#define QM_RTF_RARE
#endif

// A control word or other literal of the dialect, given as a template argument, so that
// its bytes are known where the comparison is compiled.
template <std::size_t N>
struct Word {
  char text[N];
  constexpr Word(const char (&literal)[N]) {  // NOLINT: implicit, to be written as a literal
    for (std::size_t k = 0; k < N; ++k) text[k] = literal[k];
  }
  static constexpr std::size_t size() noexcept { return N - 1; }
};

// True when the n bytes at `a` are those at `b`, compared a word at a time: with `b` a
// literal, each word is compared with a constant.
template <std::size_t N>
inline bool sameBytes(const char* a, const char* b) noexcept {
  if constexpr (N >= 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x == y && sameBytes<N - 8>(a + 8, b + 8);
  } else if constexpr (N >= 4) {
    std::uint32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x == y && sameBytes<N - 4>(a + 4, b + 4);
  } else if constexpr (N >= 2) {
    std::uint16_t x, y;
    std::memcpy(&x, a, 2);
    std::memcpy(&y, b, 2);
    return x == y && sameBytes<N - 2>(a + 2, b + 2);
  } else if constexpr (N == 1) {
    return *a == *b;
  } else {
    return true;
  }
}

// The page's bytes, appended to a string that grows ahead of them: the markup is in the
// code page of the page already, so every byte goes as it stands. Every piece asks for
// its room first.
class PageOutput {
 public:
  PageOutput(std::string& bytes, std::size_t expected)
      : bytes_(bytes), start_(bytes.size()), used_(bytes.size()) {
    grow(used_ + std::max<std::size_t>(expected, 64));
  }

  // A literal of the converter's own.
  template <Word W>
  void put() {
    std::memcpy(room(W.size()), W.text, W.size());
    used_ += W.size();
  }
  void put(char byte) {
    *room(1) = byte;
    ++used_;
  }
  void put(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  // Room for n more bytes.
  char* room(std::size_t n) {
    if (capacity_ - used_ < n) grow(std::max(capacity_ * 2, used_ + n));
    return data_ + used_;
  }
  void advance(std::size_t n) noexcept { used_ += n; }

  void take() { bytes_.resize(used_); }
  // No result: nothing is appended.
  void none() { bytes_.resize(start_); }

 private:
  QM_RTF_RARE void grow(std::size_t capacity) {
    bytes_.resize(capacity);
    data_ = bytes_.data();
    capacity_ = capacity;
  }

  std::string& bytes_;  // bytes_[start_, used_) are the output; the rest is room
  char* data_ = nullptr;  // bytes_.data(), kept at hand
  std::size_t start_;
  std::size_t capacity_ = 0;
  std::size_t used_;
};

// One conversion: reads the markup a piece at a time into the output.
class Converter {
 public:
  Converter(std::string_view markup, std::string& out, const ColourSlots& slots)
      : m_(markup), out_(out, markup.size()) {
    for (int slot = 1; slot <= 2; ++slot)
      appendWindows1252(u"<FONT COLOR=\"" + slots.slot[slot] + u"\">", fontTag_[slot]);
  }

  void run() {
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
      out_.put<"<br>">();
      chunkEnd = next;
    }
  }

 private:
  // The first occurrence of the literal in the markup.
  template <Word W>
  std::size_t find() const noexcept {
    return m_.find(std::string_view(W.text, W.size()));
  }

  // The first CR LF followed by "\par" from `from` on.
  std::size_t findParagraphMark(std::size_t from) const noexcept {
    // Inline: the next CR is mostly a line of markup away, too near for the library's
    // search to pay for its call.
    const std::size_t n = m_.size();
    for (std::size_t p = findAnyOf<'\r'>(m_.data(), from, n); p < n;
         p = findAnyOf<'\r'>(m_.data(), p + 1, n))
      if (at<"\r\n\\par">(p)) return p;
    return npos;
  }

  // True when the markup holds the literal at position k.
  template <Word W>
  bool at(std::size_t k) const noexcept {
    constexpr std::size_t length = W.size();
    if (k > m_.size() || m_.size() - k < length) return false;
    return isAt<W>(k);
  }

  // Reads what starts at k (never beyond the chunk's end) and returns where reading goes
  // on.
  std::size_t readAt(std::size_t k) {
    const char c = m_[k];
    if (c == '\\') {
      if (const std::size_t next = readBufferWord(k); next != 0) return next;
      return readControl(k);
    }
    if (!isSpecial(c)) {
      // Plain text is copied as it stands, a run at a time. The CR of the paragraph mark
      // at the chunk's end stops every run, so the run fits in the chunk's length.
      using Special = scan::AnyOf<'\\', '<', '>', '&', '{', '}', '\r', '\n'>;
      const std::size_t end =
          scan::copyUntil<Special>(m_.data(), k, chunkEnd_ + 1, out_.room(chunkEnd_ + 1 - k));
      out_.advance(end - k);
      return end;
    }
    switch (unitOf(c)) {
      case '<':
      case '>':
      case '&':
        out_.put(htmlReference(c));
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
    const char after = m_[k + 14];
    if (after != ' ' && after != '\\') return 0;
    if (fontOpen_) {
      out_.template put<"</FONT>">();
      fontOpen_ = false;
    }
    closeStyles(0);
    if (after == ' ') return k + 15;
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
    return sameBytes<W.size()>(m_.data() + k, W.text);
  }

  std::size_t readControl(std::size_t k) {
    if (k + 1 >= m_.size()) return skip(k);
    const unsigned first = unitOf(m_[k + 1]);
    // The colour switches look at three characters only, so \cf12 counts as \cf1, and a
    // switch opens a further FONT element while one is open.
    if (first == 'p' && at<"la">(k + 2)) {
      if (fontOpen_) {
        out_.template put<"</FONT>">();
        fontOpen_ = false;
      }
    } else if (first == 'c' && at<"f1">(k + 2)) {
      openFont(1);
    } else if (first == 'c' && at<"f2">(k + 2)) {
      openFont(2);
    }
    switch (first) {
      case 'b':
        if (at<" ">(k + 2)) return openStyle('B', k + 3);
        if (at<"\\">(k + 2)) return openStyle('B', k + 2);
        if (at<"bullet ">(k + 1)) return put<"\x95">(k + 8);
        break;
      case 'e':
        if (at<"emdash ">(k + 1)) return put<"\x97">(k + 8);
        break;
      case 'i':
        if (at<" ">(k + 2)) return openStyle('I', k + 3);
        if (at<"\\">(k + 2)) return openStyle('I', k + 2);
        break;
      case 'l':
        if (at<"ldblquote ">(k + 1)) return put<"\x93">(k + 11);
        if (at<"lquote ">(k + 1)) return put<"\x91">(k + 8);
        break;
      case 'p':
        if (at<"plain\\">(k + 1)) return closeStyles(k + 6);
        if (at<"plain ">(k + 1)) return closeStyles(k + 7);
        break;
      case 'r':
        if (at<"rquote ">(k + 1)) return put<"\x92">(k + 8);
        if (at<"rdblquote ">(k + 1)) return put<"\x94">(k + 11);
        break;
      case 't':
        if (at<"tab ">(k + 1)) return put<"\t">(k + 5);
        break;
      case '\'':
        if (k + 3 < m_.size()) {
          putEscape(unitOf(m_[k + 2]), unitOf(m_[k + 3]));
          return k + 4;
        }
        break;
      case '~':
        return put<" ">(k + 2);
      case '{':
      case '}':
      case '\\':
        out_.put(static_cast<char>(first));
        return k + 2;
      case '\r':
      case '\n':
        return put<"\r\n">(k + 2);
      default:
        break;
    }
    return skip(k);
  }

  // Any other control word: passes over everything up to a blank (which goes with it) or
  // up to the next backslash.
  std::size_t skip(std::size_t k) const {
    const std::size_t j = findAnyOf<' ', '\\'>(m_.data(), k + 1, m_.size());
    if (j >= m_.size()) return m_.size();
    return j + (m_[j] == ' ');
  }

  // A literal in the page's code page: the typographic characters are Windows-1252's.
  template <Word W>
  std::size_t put(std::size_t next) {
    out_.template put<W>();
    return next;
  }

  // The closing tags owed are kept as the letters B and I in the order opened, so that
  // opening one more costs the same however many are owed.
  std::size_t openStyle(char letter, std::size_t next) {
    letter == 'B' ? out_.template put<"<B>">() : out_.template put<"<I>">();
    owed_.push_back(letter);
    return next;
  }

  void putClosers() {
    if (owed_.empty()) return;
    for (auto letter = owed_.rbegin(); letter != owed_.rend(); ++letter)
      *letter == 'B' ? out_.template put<"</B>">() : out_.template put<"</I>">();
  }

  std::size_t closeStyles(std::size_t next) {
    putClosers();
    owed_.clear();
    return next;
  }

  void openFont(int slot) {
    out_.put(fontTag_[slot]);
    fontOpen_ = true;
  }

  // The table holds for every key the character of the key's own code, and the fallback
  // for other digits gives the same character, so on the page every escape is the byte of
  // its two digits; only 00, whose replacement is empty, yields nothing.
  void putEscape(unsigned first, unsigned second) {
    const int high = hexDigit(first);
    const int low = hexDigit(second);
    if (high < 0 || low < 0) raiseTypeMismatch();
    if (const int code = high * 16 + low; code != 0) out_.put(static_cast<char>(code));
  }

  std::string_view m_;
  PageOutput out_;
  std::size_t chunkEnd_ = 0;
  std::string owed_;  // B and I, the most recently opened last
  std::string fontTag_[3];
  bool fontOpen_ = false;
};

}  // namespace

void convertRtfToHtml(std::string_view rtfBytes, std::string& out, ColourSlots& slots) {
  readColourTableOf(rtfBytes, slots);
  Converter(rtfBytes, out, slots).run();
}

std::string convertRtfToHtml(std::string_view rtfBytes, ColourSlots& slots) {
  std::string out;
  convertRtfToHtml(rtfBytes, out, slots);
  return out;
}

void readColourTable(std::u16string_view tableText, ColourSlots& slots) {
  View entries = tableText.size() > 10 ? tableText.substr(10) : View();
  std::size_t from = 0;
  for (auto& slot : slots.slot) {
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
