#include "colouring/rich_text_buffer.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/error.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm {

namespace {

constexpr int kInvalidPropertyValue = 380;
constexpr std::size_t kMinimumGap = 4096;
constexpr std::size_t kPaletteSize = 256;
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

void appendNumber(std::string& out, long value) { out += std::to_string(value); }

void appendHexEscape(std::string& out, unsigned byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\'";
  out += kDigits[(byte >> 4) & 0xF];
  out += kDigits[byte & 0xF];
}

// Characters that stand for themselves in RTF.
bool isPlainRtf(char16_t ch) noexcept {
  return ch >= 0x20 && ch < 0x7F && ch != u'\\' && ch != u'{' && ch != u'}';
}

// One character of the text in RTF. Everything above 127 and the control characters go
// as \'xx escapes of their Windows-1252 byte, so the document stays ASCII; a NUL stays
// raw, since an escape of it would be read as nothing. A character that Windows-1252
// lacks (only setText can bring one) goes as a Unicode control word with "?" for
// readers without Unicode.
void appendRtfChar(std::string& out, char16_t ch) {
  switch (ch) {
    case u'\\':
      out += "\\\\";
      return;
    case u'{':
      out += "\\{";
      return;
    case u'}':
      out += "\\}";
      return;
    case u'\t':
      out += "\\tab ";
      return;
    case u'\0':
      out += '\0';
      return;
    default:
      break;
  }
  if (ch < 0x20 || ch == 0x7F) {
    appendHexEscape(out, ch);
  } else if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (int byte = encodeWindows1252(ch); byte >= 0) {
    appendHexEscape(out, static_cast<unsigned>(byte));
  } else {
    out += "\\u";
    appendNumber(out, static_cast<std::int16_t>(ch));
    out += " ?";
  }
}

}  // namespace

RichTextBuffer::RichTextBuffer() : palette_{kBlack, kKeywordBlue, kCommentGreen} {}

const std::u16string& RichTextBuffer::text() const {
  closeGap();
  return chars_;
}

void RichTextBuffer::setText(std::u16string_view text) {
  chars_.assign(text);
  resetContent(text.size());
}

// After the characters were replaced as a whole: colours, gap and selection to match.
void RichTextBuffer::resetContent(std::size_t length) {
  // Nothing of the old content is left, so neither are its colours.
  palette_.resize(3);
  colours_.assign(length, paletteIndex(colour_));
  gapStart_ = gapLength_ = 0;
  selStart_ = selLength_ = 0;
}

void RichTextBuffer::setSelStart(std::int32_t start) {
  if (start < 0) raiseInvalidPropertyValue();
  selStart_ = std::min(static_cast<std::size_t>(start), size());
  selLength_ = 0;
}

void RichTextBuffer::setSelLength(std::int32_t length) {
  if (length < 0) raiseInvalidPropertyValue();
  selLength_ = std::min(static_cast<std::size_t>(length), size() - selStart_);
}

void RichTextBuffer::setSelColor(std::uint32_t colour) {
  colour_ = colour & 0xFFFFFF;
  if (selLength_ == 0) return;
  std::uint8_t index = paletteIndex(colour_);
  for (std::size_t p = selStart_, end = selStart_ + selLength_; p < end; ++p)
    colours_[physical(p)] = index;
}

std::u16string RichTextBuffer::selText() const {
  std::u16string out(selLength_, u'\0');
  for (std::size_t k = 0; k < selLength_; ++k) out[k] = chars_[physical(selStart_ + k)];
  return out;
}

void RichTextBuffer::setSelText(std::u16string_view text) {
  replace(selStart_, selLength_, text);
  selStart_ += text.size();
  selLength_ = 0;
}

std::uint32_t RichTextBuffer::colourAt(std::size_t position) const {
  if (position >= size()) raiseInvalidArgument();
  return palette_[colours_[physical(position)]];
}

std::uint8_t RichTextBuffer::paletteIndex(std::uint32_t colour) {
  auto found = std::find(palette_.begin(), palette_.end(), colour);
  if (found != palette_.end()) return static_cast<std::uint8_t>(found - palette_.begin());
  if (palette_.size() == kPaletteSize) {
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
  // Text taken from this buffer's own characters would move under the copy.
  if (!text.empty() && std::less_equal<const char16_t*>()(chars_.data(), text.data()) &&
      std::less<const char16_t*>()(text.data(), chars_.data() + chars_.size())) {
    std::u16string copy(text);
    replace(start, length, copy);
    return;
  }
  std::uint8_t index = paletteIndex(colour_);
  if (text.size() == length) {
    for (std::size_t k = 0; k < length; ++k) {
      std::size_t p = physical(start + k);
      chars_[p] = text[k];
      colours_[p] = index;
    }
    return;
  }
  moveGap(start);
  gapLength_ += length;  // the replaced characters join the gap
  ensureGap(text.size());
  std::copy(text.begin(), text.end(), chars_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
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
    moveUnits(colours_.data(), position, position + gapLength_, count);
  } else if (position > gapStart_) {
    std::size_t count = position - gapStart_;
    moveUnits(chars_.data(), gapStart_ + gapLength_, gapStart_, count);
    moveUnits(colours_.data(), gapStart_ + gapLength_, gapStart_, count);
  }
  gapStart_ = position;
}

void RichTextBuffer::ensureGap(std::size_t length) {
  if (gapLength_ >= length) return;
  std::size_t grow = std::max({length - gapLength_, gapLength_, kMinimumGap});
  std::size_t tailStart = gapStart_ + gapLength_;
  std::size_t tail = chars_.size() - tailStart;
  chars_.resize(chars_.size() + grow);
  colours_.resize(colours_.size() + grow);
  moveUnits(chars_.data(), tailStart, tailStart + grow, tail);
  moveUnits(colours_.data(), tailStart, tailStart + grow, tail);
  gapLength_ += grow;
}

void RichTextBuffer::closeGap() const {
  if (gapLength_ == 0) return;
  std::size_t length = size();
  moveGap(length);
  chars_.resize(length);
  colours_.resize(length);
  gapLength_ = 0;
}

std::string RichTextBuffer::rtf() const {
  std::string out;
  out.reserve(size() + size() / 4 + 256);
  writeRtf(out, [](std::string&) {});
  return out;
}

void RichTextBuffer::writeRtf(std::string& out,
                              const std::function<void(std::string&)>& flush) const {
  closeGap();
  const std::size_t n = chars_.size();
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\r\n";
  out += "{\\colortbl";
  for (std::uint32_t c : palette_) {
    out += "\\red";
    appendNumber(out, c & 0xFF);
    out += "\\green";
    appendNumber(out, (c >> 8) & 0xFF);
    out += "\\blue";
    appendNumber(out, (c >> 16) & 0xFF);
    out += ';';
  }
  // The body starts at CR LF and \deflang; every paragraph, the last one too, ends with
  // CR LF and \par, and every change of colour starts with \plain.
  out += "}\r\n\\deflang1033\\pard\\plain\\f0\\fs20 ";
  std::uint8_t run = 0;
  auto switchRun = [&](std::uint8_t index) {
    run = index;
    out += "\\plain\\f0\\fs20";
    if (run != 0) {
      out += "\\cf";
      appendNumber(out, run);
    }
    out += ' ';
  };
  auto lineEndAt = [&](std::size_t p) {
    return p + 1 < n && chars_[p] == u'\r' && chars_[p + 1] == u'\n';
  };
  for (std::size_t p = 0; p < n; ++p) {
    if (out.size() >= kRtfChunk) flush(out);
    char16_t ch = chars_[p];
    if (lineEndAt(p)) {
      // The document returns to the default colour before its last paragraph mark, so
      // that every colour it switches on is switched off again.
      if (p + 2 == n && run != 0) switchRun(0);
      out += "\r\n\\par ";
      ++p;
      continue;
    }
    // A paragraph mark has no colour of its own; a run switches right before the next
    // character that shows.
    if (colours_[p] != run) switchRun(colours_[p]);
    if (isPlainRtf(ch)) {
      // A run of characters that stand for themselves, in one colour, goes at once.
      std::size_t end = p + 1;
      while (end < n && isPlainRtf(chars_[end]) && colours_[end] == run) ++end;
      std::size_t at = out.size();
      out.resize(at + (end - p));
      for (std::size_t k = p; k < end; ++k) out[at++] = static_cast<char>(chars_[k]);
      p = end - 1;
      continue;
    }
    // A backslash right before a paragraph mark goes as an escape: some readers take "\\"
    // followed by a line end and "\par" for text.
    if (ch == u'\\' && (p + 1 == n || lineEndAt(p + 1)))
      appendHexEscape(out, 0x5C);
    else
      appendRtfChar(out, ch);
  }
  if (n > 0 && !(n >= 2 && lineEndAt(n - 2))) {
    if (run != 0) switchRun(0);
    out += "\r\n\\par ";
  }
  out += "}\r\n";
  flush(out);
}

void RichTextBuffer::saveFile(std::u16string_view path, int fileType) {
  if (fileType != kRtfFile) raiseInvalidArgument();
  TextWriter writer(path);
  std::string chunk;
  chunk.reserve(kRtfChunk + 64);
  writeRtf(chunk, [&](std::string& out) {
    writer.writeBytes(out);
    out.clear();
  });
  writer.close();
}

void RichTextBuffer::loadFile(std::u16string_view path, int fileType) {
  if (fileType != kPlainTextFile) raiseInvalidArgument();
  chars_ = readWholeFile(path, TextReader::Role::OwnOutput);
  resetContent(chars_.size());
}

}  // namespace qm
