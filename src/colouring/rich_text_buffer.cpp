#include "colouring/rich_text_buffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "platform/byte_scan.h"
#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm {

namespace {

constexpr int kInvalidPropertyValue = 380;
constexpr std::size_t kPaletteSize = 256;
constexpr std::size_t kKeptColourRoom = 1 << 20;
// How much RTF saveFile gathers before it writes.
constexpr std::size_t kRtfChunk = 1 << 16;

[[noreturn]] void raiseInvalidPropertyValue() {
  throw Error(kInvalidPropertyValue, u"Invalid property value");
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

// The bytes that stand for themselves in RTF: printable ASCII but backslash and braces.
constexpr std::array<bool, 256> kPlainRtf = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '\\' && c != '{' && c != '}';
  return plain;
}();

bool isPlainRtf(char byte) noexcept { return kPlainRtf[static_cast<unsigned char>(byte)]; }

// One byte of the text in RTF. The characters RTF gives a meaning of its own are written
// as text; every byte above 126 and the control characters go as \'xx escapes, so the
// document stays ASCII. A NUL stays raw, since an escape of it would be read as nothing.
void appendRtfByte(RtfSink& out, char byte) {
  switch (byte) {
    case '\\':
      out.put("\\\\");
      return;
    case '{':
      out.put("\\{");
      return;
    case '}':
      out.put("\\}");
      return;
    case '\t':
      out.put("\\tab ");
      return;
    case '\0':
      out.put('\0');
      return;
    default:
      if (isPlainRtf(byte))
        out.put(byte);
      else
        out.putHexEscape(static_cast<unsigned char>(byte));
  }
}

}  // namespace

RichTextBuffer::RichTextBuffer() : palette_{kBlack, kKeywordBlue, kCommentGreen} {}

void RichTextBuffer::setText(std::string_view text) {
  if (overlapsText(text)) {
    const std::string copy(text);
    setText(copy);
    return;
  }
  if (text_.size() < text.size()) text_.resize(text.size());
  if (!text.empty()) std::memcpy(text_.data(), text.data(), text.size());
  size_ = text.size();
  resetContent();
}

// After the characters were replaced as a whole: colours and selection to match.
void RichTextBuffer::resetContent() {
  // Nothing of the old content is left, so neither are its colours. The new text has one
  // colour, kept as one index until a part of it takes another.
  palette_.resize(3);
  uniformIndex_ = paletteIndex(colour_);
  uniform_ = true;
  colours_.clear();
  // The room of a page's colours is kept for the next one; that of a big file goes.
  if (colours_.capacity() > kKeptColourRoom) colours_.shrink_to_fit();
  selStart_ = selLength_ = 0;
  selectionColoured_ = false;
}

void RichTextBuffer::raiseNegative() { raiseInvalidPropertyValue(); }

void RichTextBuffer::materializeColours() const {
  if (!uniform_) return;
  colours_.assign(size_, uniformIndex_);
  uniform_ = false;
}

void RichTextBuffer::replaceSelection(std::string_view text) {
  // Text taken from this buffer's own characters would move under the copy.
  if (overlapsText(text)) {
    const std::string copy(text);
    replaceSelection(copy);
    return;
  }
  const std::uint8_t index = paletteIndex(colour_);
  if (uniform_ && index != uniformIndex_) materializeColours();
  text_.resize(size_);
  text_.replace(selStart_, selLength_, text);
  size_ = text_.size();
  if (!uniform_) {
    const auto at = colours_.begin() + static_cast<std::ptrdiff_t>(selStart_);
    colours_.erase(at, at + static_cast<std::ptrdiff_t>(selLength_));
    colours_.insert(colours_.begin() + static_cast<std::ptrdiff_t>(selStart_), text.size(), index);
  }
  selStart_ += text.size();
  selLength_ = 0;
  selectionColoured_ = false;
}

std::uint32_t RichTextBuffer::colourAt(std::size_t position) const {
  if (position >= size_) raiseInvalidArgument();
  if (uniform_) return palette_[uniformIndex_];
  return palette_[colours_[position]];
}

std::uint8_t RichTextBuffer::addToPalette(std::uint32_t colour) {
  auto found = std::find(palette_.begin(), palette_.end(), colour);
  if (found != palette_.end()) return static_cast<std::uint8_t>(found - palette_.begin());
  if (palette_.size() == kPaletteSize) {
    materializeColours();
    // Drop the colours that no character has any more, keeping the first three.
    std::vector<bool> used(kPaletteSize, false);
    used[0] = used[1] = used[2] = true;
    for (std::uint8_t c : colours_) used[c] = true;
    std::vector<std::uint8_t> remap(kPaletteSize, 0);
    std::vector<std::uint32_t> kept;
    for (std::size_t k = 0; k < kPaletteSize; ++k) {
      if (!used[k]) continue;
      remap[k] = static_cast<std::uint8_t>(kept.size());
      kept.push_back(palette_[k]);
    }
    if (kept.size() == kPaletteSize)
      raiseOverflow(u"a text buffer holds at most 256 different colours");
    for (std::uint8_t& c : colours_) c = remap[c];
    palette_ = std::move(kept);
  }
  palette_.push_back(colour);
  return static_cast<std::uint8_t>(palette_.size() - 1);
}

std::string RichTextBuffer::rtf() const {
  std::string out;
  out.reserve(size() + size() / 4 + 256);
  writeRtf([&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

void RichTextBuffer::writeRtf(const std::function<void(std::string_view)>& flush) const {
  materializeColours();
  const char* chars = text_.data();
  const std::size_t n = size_;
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
    return p + 1 < n && chars[p] == '\r' && chars[p + 1] == '\n';
  };
  for (std::size_t p = 0; p < n; ++p) {
    const char ch = chars[p];
    if (ch == '\r' && lineEndAt(p)) {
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
      const std::size_t end = scan::copyUntil<scan::UnprintableOr<'\\', '{', '}'>>(
          chars, colours, static_cast<std::uint8_t>(run), p, limit, dst);
      out.advance(end - p);
      p = end - 1;
      continue;
    }
    // A backslash right before a paragraph mark goes as an escape: some readers take "\\"
    // followed by a line end and "\par" for text.
    if (ch == '\\' && (p + 1 == n || lineEndAt(p + 1)))
      out.putHexEscape(0x5C);
    else
      appendRtfByte(out, ch);
  }
  if (n > 0 && !(n >= 2 && lineEndAt(n - 2))) {
    if (run != 0) run = startRun(0);
    out.put("\r\n\\par ");
  }
  out.put("}\r\n");
  out.handOn();
}

void RichTextBuffer::saveFile(std::u16string_view path, int fileType, const InputGuard& inputs) {
  if (fileType != kRtfFile) raiseInvalidArgument();
  TextWriter writer(path, inputs);
  writeRtf([&writer](std::string_view bytes) { writer.writeBytes(bytes); });
  writer.close();
}

void RichTextBuffer::loadFile(std::u16string_view path, int fileType) {
  if (fileType != kPlainTextFile) raiseInvalidArgument();
  // The content stays what it is until all of the file has come: it is read into spare
  // storage, which then changes places with the content's.
  size_ = readWholeFileInto(path, spareText_);
  text_.swap(spareText_);
  resetContent();
}

}  // namespace qm
