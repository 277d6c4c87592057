#include "colouring/rich_text_buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm {

namespace {

constexpr int kInvalidPropertyValue = 380;
constexpr std::size_t kMinimumGap = 4096;
constexpr std::size_t kPaletteSize = 256;
constexpr std::size_t kKeptColourRoom = 1 << 20;
// How much RTF saveFile gathers before it writes.
constexpr std::size_t kRtfChunk = 1 << 16;

[[noreturn]] void raiseInvalidPropertyValue() {
  throw Error(kInvalidPropertyValue, u"Invalid property value");
}

// Moves `count` units inside `data` from `from` to `to`; the ranges may overlap.
template <typename T>
void moveUnits(T* data, std::size_t from, std::size_t to, std::size_t count) {
  if (count > 0) std::memmove(data + to, data + from, count * sizeof(T));
}

// The RTF document on its way out: bytes gathered in a buffer that is handed on whenever
// it holds kRtfChunk of them. Every step of the writer asks room for what it writes at
// most, so that the bytes go straight into place.
class RtfSink {
 public:
  // The most a step writes: a switch of colour, a character and a paragraph mark.
  static constexpr std::size_t kStep = 64;

  RtfSink(std::string& buffer, const std::function<void(std::string_view)>& flush)
      : flush_(flush) {
    if (buffer.size() < kRtfChunk + kStep) buffer.resize(kRtfChunk + kStep);
    data_ = buffer.data();
  }

  // Where the next bytes go; at least kStep of them fit.
  char* room() {
    if (at_ >= kRtfChunk) handOn();
    return data_ + at_;
  }
  void advance(std::size_t n) noexcept { at_ += n; }
  std::size_t roomLeft() const noexcept { return kRtfChunk + kStep - at_; }

  // A literal of the writer's own: short ones go in with one copy of known size.
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    if constexpr (N - 1 <= kStep) {
      std::memcpy(room(), literal, N - 1);
      advance(N - 1);
    } else {
      put(std::string_view(literal, N - 1));
    }
  }
  void put(std::string_view text) {
    while (!text.empty()) {
      const std::size_t n = std::min(text.size(), kStep);
      std::memcpy(room(), text.data(), n);
      advance(n);
      text.remove_prefix(n);
    }
  }
  void put(char c) {
    *room() = c;
    advance(1);
  }
  void putNumber(long value) {
    if (value >= 0 && value < 10) {
      put(static_cast<char>('0' + value));
      return;
    }
    char digits[24];
    std::size_t n = 0;
    const bool negative = value < 0;
    unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    if (negative) digits[n++] = '-';
    char* out = room();
    for (std::size_t k = 0; k < n; ++k) out[k] = digits[n - 1 - k];
    advance(n);
  }
  void putHexEscape(unsigned byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    char* out = room();
    out[0] = '\\';
    out[1] = '\'';
    out[2] = kDigits[(byte >> 4) & 0xF];
    out[3] = kDigits[byte & 0xF];
    advance(4);
  }
  void handOn() {
    if (at_ == 0) return;
    flush_(std::string_view(data_, at_));
    at_ = 0;
  }

 private:
  const std::function<void(std::string_view)>& flush_;
  char* data_ = nullptr;
  std::size_t at_ = 0;
};

// Characters that stand for themselves in RTF.
bool isPlainRtf(char16_t ch) noexcept {
  return ch >= 0x20 && ch < 0x7F && ch != u'\\' && ch != u'{' && ch != u'}';
}

// Copies the characters from p on that stand for themselves and have the palette index
// `run`, up to `limit`, as bytes to `out`; returns where the run ends.
std::size_t copyPlainRun(const char16_t* chars, const std::uint8_t* colours, std::size_t p,
                         std::size_t limit, unsigned run, char* out) noexcept {
  std::size_t end = p;
#if defined(__SSE2__) || defined(_M_X64)
  // Eight at a time: printable ASCII but backslash and braces, in the run's colour.
  const __m128i below = _mm_set1_epi16(0x20);
  const __m128i beyond = _mm_set1_epi16(0x7F);
  const __m128i backslash = _mm_set1_epi16(u'\\');
  const __m128i open = _mm_set1_epi16(u'{');
  const __m128i close = _mm_set1_epi16(u'}');
  const __m128i colour = _mm_set1_epi8(static_cast<char>(run));
  for (; end + 8 <= limit; end += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + end));
    // Signed comparisons: a character from 0x8000 on counts as below 0x20.
    const __m128i printable = _mm_andnot_si128(_mm_cmplt_epi16(v, below), _mm_cmplt_epi16(v, beyond));
    const __m128i markup = _mm_or_si128(_mm_cmpeq_epi16(v, backslash),
                                        _mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)));
    const __m128i same = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(colours + end)), colour);
    const __m128i ok = _mm_and_si128(_mm_andnot_si128(markup, printable), _mm_unpacklo_epi8(same, same));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (end - p)), _mm_packus_epi16(v, v));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ok));
    if (mask != 0xFFFF) return end + static_cast<std::size_t>(std::countr_one(mask)) / 2;
  }
#endif
  while (end < limit && isPlainRtf(chars[end]) && colours[end] == run) {
    out[end - p] = static_cast<char>(chars[end]);
    ++end;
  }
  return end;
}

// The same for content held as bytes, sixteen at a time.
std::size_t copyPlainRun(const char* chars, const std::uint8_t* colours, std::size_t p,
                         std::size_t limit, unsigned run, char* out) noexcept {
  std::size_t end = p;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i beyond = _mm_set1_epi8(0x7F);
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  const __m128i colour = _mm_set1_epi8(static_cast<char>(run));
  for (; end + 16 <= limit; end += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + end));
    // Signed comparisons: a byte from 0x80 on counts as below 0x20.
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, beyond));
    const __m128i braces = _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close));
    const __m128i markup = _mm_or_si128(_mm_cmpeq_epi8(v, backslash), braces);
    const __m128i runColours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + end));
    const __m128i same = _mm_cmpeq_epi8(runColours, colour);
    const __m128i ok = _mm_and_si128(_mm_andnot_si128(markup, printable), same);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (end - p)), v);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ok));
    if (mask != 0xFFFF) return end + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  while (end < limit && isPlainRtf(static_cast<unsigned char>(chars[end])) && colours[end] == run) {
    out[end - p] = chars[end];
    ++end;
  }
  return end;
}

inline char16_t unitOf(char16_t c) noexcept { return c; }
inline char16_t unitOf(char c) noexcept { return static_cast<unsigned char>(c); }

// The characters RTF gives a meaning of its own, written as text; false for the others.
// A NUL stays raw, since an escape of it would be read as nothing.
bool appendRtfSpecial(RtfSink& out, char16_t ch) {
  switch (ch) {
    case u'\\':
      out.put("\\\\");
      return true;
    case u'{':
      out.put("\\{");
      return true;
    case u'}':
      out.put("\\}");
      return true;
    case u'\t':
      out.put("\\tab ");
      return true;
    case u'\0':
      out.put('\0');
      return true;
    default:
      return false;
  }
}

// One character of the text in RTF. Everything above 127 and the control characters go
// as \'xx escapes of their Windows-1252 byte, so the document stays ASCII. A character
// that Windows-1252 lacks (only setText can bring one) goes as a Unicode control word
// with "?" for readers without Unicode.
void appendRtfChar(RtfSink& out, char16_t ch) {
  if (appendRtfSpecial(out, ch)) return;
  if (ch < 0x20 || ch == 0x7F) {
    out.putHexEscape(ch);
  } else if (ch < 0x80) {
    out.put(static_cast<char>(ch));
  } else if (int byte = encodeWindows1252(ch); byte >= 0) {
    out.putHexEscape(static_cast<unsigned>(byte));
  } else {
    out.put("\\u");
    out.putNumber(static_cast<std::int16_t>(ch));
    out.put(" ?");
  }
}

// The same for a byte of content held as bytes, which stands for the character it
// decodes to: every byte above 127 is the Windows-1252 byte of its character.
void appendRtfByte(RtfSink& out, char16_t byte) {
  if (appendRtfSpecial(out, byte)) return;
  if (byte < 0x20 || byte >= 0x7F)
    out.putHexEscape(byte);
  else
    out.put(static_cast<char>(byte));
}

}  // namespace

RichTextBuffer::RichTextBuffer() : palette_{kBlack, kKeywordBlue, kCommentGreen} {}

const std::u16string& RichTextBuffer::text() const {
  decodeBytes();
  closeGap();
  return chars_;
}

void RichTextBuffer::setText(std::u16string_view text) {
  chars_.assign(text);
  inBytes_ = false;
  resetContent(text.size());
}

void RichTextBuffer::setTextBytes(std::string_view bytes) {
  if (bytes_.size() < bytes.size()) bytes_.resize(bytes.size());
  if (!bytes.empty()) std::memcpy(bytes_.data(), bytes.data(), bytes.size());
  bytesSize_ = bytes.size();
  chars_.clear();
  inBytes_ = true;
  resetContent(bytesSize_);
}

void RichTextBuffer::decodeBytes() const {
  if (!inBytes_) return;
  // The colours, if any, keep their places: the bytes have no gap.
  chars_.resize(bytesSize_);
  decodeWindows1252Into(std::string_view(bytes_.data(), bytesSize_), chars_.data());
  gapStart_ = gapLength_ = 0;
  inBytes_ = false;
}

// After the characters were replaced as a whole: colours, gap and selection to match.
void RichTextBuffer::resetContent(std::size_t) {
  // Nothing of the old content is left, so neither are its colours. The new text has one
  // colour, kept as one index until a part of it takes another: a loaded RTF document,
  // which is never coloured, then needs no colour per character.
  palette_.resize(3);
  uniformIndex_ = paletteIndex(colour_);
  uniform_ = true;
  colours_.clear();
  // The room of a page's colours is kept for the next one; that of a big file goes.
  if (colours_.capacity() > kKeptColourRoom) colours_.shrink_to_fit();
  gapStart_ = gapLength_ = 0;
  selStart_ = selLength_ = 0;
  selectionColoured_ = false;
}

void RichTextBuffer::raiseNegative() { raiseInvalidPropertyValue(); }

// Gives every character its own palette index, all of them the one the text has.
void RichTextBuffer::materializeColours() const {
  if (!uniform_) return;
  // Laid out as the characters are, gap included.
  colours_.assign(inBytes_ ? bytesSize_ : chars_.size(), uniformIndex_);
  uniform_ = false;
}

void RichTextBuffer::colourSelection(std::uint8_t index) {
  if (uniform_ && index == uniformIndex_) return;
  materializeColours();
  forEachPiece(selStart_, selLength_, [&](std::size_t at, std::size_t, std::size_t count) {
    detail::fillBytes(colours_.data() + at, index, count);
  });
}

std::u16string RichTextBuffer::selText() const {
  if (inBytes_) return decodeWindows1252(std::string_view(bytes_.data() + selStart_, selLength_));
  std::u16string out(selLength_, u'\0');
  for (std::size_t k = 0; k < selLength_; ++k) out[k] = chars_[physical(selStart_ + k)];
  return out;
}

void RichTextBuffer::replaceSelection(std::u16string_view text) {
  replace(selStart_, selLength_, text);
  selStart_ += text.size();
  selLength_ = 0;
  selectionColoured_ = false;
}

std::uint32_t RichTextBuffer::colourAt(std::size_t position) const {
  if (position >= size()) raiseInvalidArgument();
  if (uniform_) return palette_[uniformIndex_];
  return palette_[colours_[physical(position)]];
}

std::uint8_t RichTextBuffer::addToPalette(std::uint32_t colour) {
  auto found = std::find(palette_.begin(), palette_.end(), colour);
  if (found != palette_.end()) return static_cast<std::uint8_t>(found - palette_.begin());
  if (palette_.size() == kPaletteSize) {
    materializeColours();
    // Drop the colours that no character has any more, keeping the first three.
    std::vector<bool> used(kPaletteSize, false);
    used[0] = used[1] = used[2] = true;
    for (std::size_t p = 0; p < size(); ++p) used[colours_[physical(p)]] = true;
    std::vector<std::uint8_t> remap(kPaletteSize, 0);
    std::vector<std::uint32_t> kept;
    for (std::size_t k = 0; k < kPaletteSize; ++k) {
      if (!used[k]) continue;
      remap[k] = static_cast<std::uint8_t>(kept.size());
      kept.push_back(palette_[k]);
    }
    if (kept.size() == kPaletteSize)
      raiseOverflow(u"a text buffer holds at most 256 different colours");
    for (std::size_t p = 0; p < size(); ++p) {
      std::uint8_t& c = colours_[physical(p)];
      c = remap[c];
    }
    palette_ = std::move(kept);
  }
  palette_.push_back(colour);
  return static_cast<std::uint8_t>(palette_.size() - 1);
}

void RichTextBuffer::replace(std::size_t start, std::size_t length, std::u16string_view text) {
  if (inBytes_) {
    // Bytes stay bytes while the text takes the place of as many characters and each of
    // its characters has a byte.
    bool inPlace = text.size() == length;
    for (std::size_t k = 0; inPlace && k < text.size(); ++k)
      inPlace = encodeWindows1252(text[k]) >= 0;
    if (inPlace) {
      const std::uint8_t index = paletteIndex(colour_);
      if (uniform_ && index != uniformIndex_) materializeColours();
      for (std::size_t k = 0; k < text.size(); ++k)
        bytes_[start + k] = static_cast<char>(encodeWindows1252(text[k]));
      if (!uniform_) detail::fillBytes(colours_.data() + start, index, text.size());
      return;
    }
    decodeBytes();
  }
  // Text taken from this buffer's own characters would move under the copy.
  if (!text.empty() && std::less_equal<const char16_t*>()(chars_.data(), text.data()) &&
      std::less<const char16_t*>()(text.data(), chars_.data() + chars_.size())) {
    std::u16string copy(text);
    replace(start, length, copy);
    return;
  }
  std::uint8_t index = paletteIndex(colour_);
  if (uniform_ && index != uniformIndex_) materializeColours();
  if (text.size() == length) {
    forEachPiece(start, length, [&](std::size_t at, std::size_t from, std::size_t count) {
      detail::copyBytes(chars_.data() + at, text.data() + from, count * sizeof(char16_t));
      if (!uniform_) detail::fillBytes(colours_.data() + at, index, count);
    });
    return;
  }
  moveGap(start);
  gapLength_ += length;  // the replaced characters join the gap
  ensureGap(text.size());
  std::copy(text.begin(), text.end(), chars_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
  if (!uniform_)
    std::fill_n(colours_.begin() + static_cast<std::ptrdiff_t>(gapStart_), text.size(), index);
  gapStart_ += text.size();
  gapLength_ -= text.size();
}

void RichTextBuffer::moveGap(std::size_t position) const {
  if (gapLength_ == 0) {
    gapStart_ = position;
    return;
  }
  if (position < gapStart_) {
    std::size_t count = gapStart_ - position;
    moveUnits(chars_.data(), position, position + gapLength_, count);
    if (!uniform_) moveUnits(colours_.data(), position, position + gapLength_, count);
  } else if (position > gapStart_) {
    std::size_t count = position - gapStart_;
    moveUnits(chars_.data(), gapStart_ + gapLength_, gapStart_, count);
    if (!uniform_) moveUnits(colours_.data(), gapStart_ + gapLength_, gapStart_, count);
  }
  gapStart_ = position;
}

void RichTextBuffer::ensureGap(std::size_t length) {
  if (gapLength_ >= length) return;
  std::size_t grow = std::max({length - gapLength_, gapLength_, kMinimumGap});
  std::size_t tailStart = gapStart_ + gapLength_;
  std::size_t tail = chars_.size() - tailStart;
  chars_.resize(chars_.size() + grow);
  moveUnits(chars_.data(), tailStart, tailStart + grow, tail);
  if (!uniform_) {
    colours_.resize(colours_.size() + grow);
    moveUnits(colours_.data(), tailStart, tailStart + grow, tail);
  }
  gapLength_ += grow;
}

void RichTextBuffer::closeGap() const {
  if (gapLength_ == 0) return;
  std::size_t length = size();
  moveGap(length);
  chars_.resize(length);
  if (!uniform_) colours_.resize(length);
  gapLength_ = 0;
}

std::string RichTextBuffer::rtf() const {
  std::string out;
  out.reserve(size() + size() / 4 + 256);
  writeRtf([&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

void RichTextBuffer::writeRtf(const std::function<void(std::string_view)>& flush) const {
  closeGap();
  materializeColours();
  if (inBytes_)
    writeRtfOf(bytes_.data(), bytesSize_, flush);
  else
    writeRtfOf(chars_.data(), chars_.size(), flush);
}

// The document of content held as characters or as bytes: the same document for the
// same characters.
template <typename Char>
void RichTextBuffer::writeRtfOf(const Char* chars, std::size_t n,
                                const std::function<void(std::string_view)>& flush) const {
  const std::uint8_t* colours = colours_.data();
  RtfSink out(rtfScratch_, flush);
  out.put("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n");
  out.put("{\\colortbl");
  for (std::uint32_t c : palette_) {
    out.put("\\red");
    out.putNumber(c & 0xFF);
    out.put("\\green");
    out.putNumber((c >> 8) & 0xFF);
    out.put("\\blue");
    out.putNumber((c >> 16) & 0xFF);
    out.put(';');
  }
  // The body starts at CR LF and \deflang; every paragraph, the last one too, ends with
  // CR LF and \par, and every change of colour starts with \plain.
  out.put("}\r\n\\deflang1033\\pard\\plain\\f0\\fs20 ");
  // The palette index of the run being written. A whole word wide, so that when it is
  // kept on the stack its store and its load have one size and the load is fast.
  unsigned run = 0;
  auto startRun = [&out](unsigned index) {
    // The colourer's three colours in one copy each.
    if (index == 0) {
      out.put("\\plain\\f0\\fs20 ");
    } else if (index == 1) {
      out.put("\\plain\\f0\\fs20\\cf1 ");
    } else if (index == 2) {
      out.put("\\plain\\f0\\fs20\\cf2 ");
    } else {
      out.put("\\plain\\f0\\fs20\\cf");
      out.putNumber(index);
      out.put(' ');
    }
    return index;
  };
  auto lineEndAt = [&](std::size_t p) {
    return p + 1 < n && chars[p] == Char('\r') && chars[p + 1] == Char('\n');
  };
  for (std::size_t p = 0; p < n; ++p) {
    const char16_t ch = unitOf(chars[p]);
    if (ch == u'\r' && lineEndAt(p)) {
      // The document returns to the default colour before its last paragraph mark, so
      // that every colour it switches on is switched off again.
      if (p + 2 == n && run != 0) run = startRun(0);
      out.put("\r\n\\par ");
      ++p;
      continue;
    }
    // A paragraph mark has no colour of its own; a run switches right before the next
    // character that shows.
    if (colours[p] != run) run = startRun(colours[p]);
    if (isPlainRtf(ch)) {
      // A run of characters that stand for themselves, in one colour, goes at once, as
      // far as the room in the buffer goes.
      char* dst = out.room();
      const std::size_t limit = p + std::min(n - p, out.roomLeft());
      const std::size_t end = copyPlainRun(chars, colours, p, limit, run, dst);
      out.advance(end - p);
      p = end - 1;
      continue;
    }
    // A backslash right before a paragraph mark goes as an escape: some readers take "\\"
    // followed by a line end and "\par" for text.
    if (ch == u'\\' && (p + 1 == n || lineEndAt(p + 1)))
      out.putHexEscape(0x5C);
    else if constexpr (sizeof(Char) == 1)
      appendRtfByte(out, ch);
    else
      appendRtfChar(out, ch);
  }
  if (n > 0 && !(n >= 2 && lineEndAt(n - 2))) {
    if (run != 0) run = startRun(0);
    out.put("\r\n\\par ");
  }
  out.put("}\r\n");
  out.handOn();
}

void RichTextBuffer::saveFile(std::u16string_view path, int fileType) {
  if (fileType != kRtfFile) raiseInvalidArgument();
  TextWriter writer(path);
  writeRtf([&writer](std::string_view bytes) { writer.writeBytes(bytes); });
  writer.close();
}

void RichTextBuffer::loadFile(std::u16string_view path, int fileType) {
  if (fileType != kPlainTextFile) raiseInvalidArgument();
  // The content stays what it is until all of the file has come: it is read into spare
  // storage, which then changes places with the content's.
  const std::size_t size = readWholeFileInto(path, TextReader::Role::OwnOutput, spareBytes_);
  bytes_.swap(spareBytes_);
  bytesSize_ = size;
  chars_.clear();
  inBytes_ = true;
  resetContent(bytesSize_);
}

}  // namespace qm
