#pragma once
// The text buffer in which a source page is coloured: the text plus one colour per
// character, edited through a selection, saved as RTF and loaded back as plain text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/small_copy.h"

namespace qm {

// Colours are red + 256 * green + 65536 * blue.
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kKeywordBlue = 127u * 65536u;  // 0, 0, 127
inline constexpr std::uint32_t kCommentGreen = 127u * 256u;   // 0, 127, 0

// File types of saveFile and loadFile.
inline constexpr int kRtfFile = 0;
inline constexpr int kPlainTextFile = 1;

// Positions are 0-based character positions in text(); CR and LF count as one character
// each. A selection start or length past the end of the text is cut at the end; a
// negative one raises error 380.
//
// The characters are kept with one gap where the last insertion or removal happened, so
// that an operation costs time in proportion to the characters it reads or writes plus,
// for a replacement that changes the length, the distance from the previous one; a
// replacement of the same length is made in place. text() closes the gap again.
class RichTextBuffer {
 public:
  RichTextBuffer();

  // The whole content; line ends as they were put in (CR LF).
  const std::u16string& text() const;
  // Replaces the whole content; the new text takes the colour last set with setSelColor
  // (black at first), and the selection goes to the start.
  void setText(std::u16string_view text);
  // The same with the characters of Windows-1252 bytes, one for each byte.
  void setTextBytes(std::string_view bytes);
  std::size_t size() const noexcept { return inBytes_ ? bytesSize_ : chars_.size() - gapLength_; }
  // The content as Windows-1252 bytes, one for each character, while the buffer holds it
  // so: from setTextBytes or loadFile on, as long as every character put in has a byte
  // and text() has not been asked for; nullopt otherwise. The view stays valid until the
  // next call that changes the buffer.
  std::optional<std::string_view> textBytes() const noexcept {
    if (!inBytes_) return std::nullopt;
    return std::string_view(bytes_.data(), bytesSize_);
  }

  // Setting the start empties the selection.
  void setSelStart(std::int32_t start) {
    if (start < 0) raiseNegative();
    selStart_ = std::min(static_cast<std::size_t>(start), size());
    selLength_ = 0;
    selectionColoured_ = false;
  }
  std::int32_t selStart() const noexcept { return static_cast<std::int32_t>(selStart_); }
  void setSelLength(std::int32_t length) {
    if (length < 0) raiseNegative();
    selLength_ = std::min(static_cast<std::size_t>(length), size() - selStart_);
    selectionColoured_ = false;
  }
  std::int32_t selLength() const noexcept { return static_cast<std::int32_t>(selLength_); }
  // Colours the selected characters and becomes the colour of text put in afterwards.
  // Only the low 24 bits count.
  void setSelColor(std::uint32_t colour) {
    colour_ = colour & 0xFFFFFF;
    if (selLength_ == 0) return;
    const std::uint8_t index = paletteIndex(colour_);
    // The colourer's case, inline: coloured text without a gap.
    if (!uniform_ && gapLength_ == 0)
      detail::fillBytes(colours_.data() + selStart_, index, selLength_);
    else
      colourSelection(index);
    selectionColoured_ = true;
  }
  std::u16string selText() const;
  // Replaces the selected characters; the new text takes the colour last set, and the
  // selection becomes empty right after it.
  void setSelText(std::u16string_view text) {
    // The colourer's case, inline: text of the same length, in place, in coloured text
    // without a gap.
    if (text.size() != selLength_ || uniform_ || gapLength_ != 0 || !putInPlace(text)) {
      replaceSelection(text);
      return;
    }
    // The colourer sets the colour of the selection right before; it is there already.
    if (!selectionColoured_)
      detail::fillBytes(colours_.data() + selStart_, paletteIndex(colour_), text.size());
    selStart_ += text.size();
    selLength_ = 0;
    selectionColoured_ = false;
  }

  std::uint32_t colourAt(std::size_t position) const;

  // Writes the whole content as one RTF document (file type 0), replacing the file.
  void saveFile(std::u16string_view path, int fileType);
  // Makes the file's characters the content, unchanged (file type 1), as setText does.
  void loadFile(std::u16string_view path, int fileType);
  // The RTF document that saveFile writes.
  std::string rtf() const;

 private:
  [[noreturn]] static void raiseNegative();
  void resetContent(std::size_t length);
  // Calls f(physical start, offset in the range, count) for the one or two pieces of
  // the characters [start, start + length) on either side of the gap.
  template <typename F>
  void forEachPiece(std::size_t start, std::size_t length, F f) const {
    const std::size_t end = start + length;
    if (start < gapStart_) {
      const std::size_t before = std::min(end, gapStart_);
      f(start, 0, before - start);
      if (end > gapStart_) f(gapStart_ + gapLength_, before - start, end - gapStart_);
    } else {
      f(start + gapLength_, 0, length);
    }
  }
  // Writes the RTF document a piece at a time to `flush`.
  void writeRtf(const std::function<void(std::string_view)>& flush) const;
  std::uint8_t paletteIndex(std::uint32_t colour) {
    // The three colours of the colourer always come first, in this order, so that for the
    // colourer's own calls the index is known where they are compiled.
    if (colour == kBlack) return 0;
    if (colour == kKeywordBlue) return 1;
    if (colour == kCommentGreen) return 2;
    return addToPalette(colour);
  }
  std::uint8_t addToPalette(std::uint32_t colour);
  void colourSelection(std::uint8_t index);
  void replaceSelection(std::u16string_view text);
  // True when the text lies in this buffer's own characters.
  bool overlapsText(std::u16string_view text) const noexcept {
    return !text.empty() && std::less_equal<const char16_t*>()(chars_.data(), text.data()) &&
           std::less<const char16_t*>()(text.data(), chars_.data() + chars_.size());
  }
  // Writes text of the selection's length over the selected characters, where that is
  // done in place: from outside the buffer, and ASCII while the content is bytes. False
  // when it is left to replace().
  bool putInPlace(std::u16string_view text) noexcept {
    if (inBytes_) return detail::narrowAscii(text.data(), text.size(), bytes_.data() + selStart_);
    if (overlapsText(text)) return false;
    detail::copyBytes(chars_.data() + selStart_, text.data(), text.size() * sizeof(char16_t));
    return true;
  }
  void replace(std::size_t start, std::size_t length, std::u16string_view text);
  std::size_t physical(std::size_t position) const noexcept {
    return position < gapStart_ ? position : position + gapLength_;
  }
  void moveGap(std::size_t position) const;
  void ensureGap(std::size_t length);
  void closeGap() const;
  void materializeColours() const;
  // Turns content held as bytes into characters.
  void decodeBytes() const;
  template <typename Char>
  void writeRtfOf(const Char* chars, std::size_t n,
                  const std::function<void(std::string_view)>& flush) const;

  // Characters and palette indexes share one layout: text before the gap, the gap of
  // gapLength_ unused units, text after it. The gap's place is no part of the content,
  // hence mutable: text() closes it.
  mutable std::u16string chars_;
  mutable std::vector<std::uint8_t> colours_;
  // While the whole text has one colour, colours_ is empty and uniformIndex_ holds it.
  mutable bool uniform_ = true;
  std::uint8_t uniformIndex_ = 0;
  mutable std::size_t gapStart_ = 0;
  mutable std::size_t gapLength_ = 0;
  // Content put in as Windows-1252 bytes is kept as those bytes, bytes_[0, bytesSize_),
  // coloured, changed in place and written as RTF as bytes, and decoded into chars_ only
  // when its characters are asked for or a character without a byte comes in: a source
  // page never needs them. The storage is kept from one content to the next and only
  // grows.
  mutable bool inBytes_ = false;
  std::string bytes_;
  std::size_t bytesSize_ = 0;
  std::string spareBytes_;  // where loadFile reads to

  // Colours in use; 0, 1 and 2 are always black, keyword blue and comment green, in the
  // order of the RTF colour table.
  std::vector<std::uint32_t> palette_;
  std::uint32_t colour_ = kBlack;
  std::size_t selStart_ = 0;
  std::size_t selLength_ = 0;
  // True while the selected characters have the colour last set: setSelColor set it on
  // them and the selection has not changed since.
  bool selectionColoured_ = false;
  // Where the RTF writer gathers its output, kept from one document to the next.
  mutable std::string rtfScratch_;
};

}  // namespace qm
