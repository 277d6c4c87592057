#pragma once
// The text buffer in which a source page is coloured: Windows-1252 text plus one colour
// per character, edited through a selection, saved as RTF and loaded back as plain text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class InputGuard;

// Colours are red + 256 * green + 65536 * blue.
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kKeywordBlue = 127u * 65536u;  // 0, 0, 127
inline constexpr std::uint32_t kCommentGreen = 127u * 256u;   // 0, 127, 0

// File types of saveFile and loadFile.
inline constexpr int kRtfFile = 0;
inline constexpr int kPlainTextFile = 1;

// The text is Windows-1252 bytes, one per character, as source files and pages hold it.
// Positions are 0-based character positions in text(); CR and LF count as one character
// each. A selection start or length past the end of the text is cut at the end; a
// negative one raises error 380.
//
// A replacement of the same length, the colourer's only kind, is made in place; one that
// changes the length moves the text behind it.
class RichTextBuffer {
 public:
  RichTextBuffer();

  // The whole content; line ends as they were put in (CR LF). The view stays valid until
  // the next call that changes the buffer.
  std::string_view text() const noexcept { return std::string_view(text_.data(), size_); }
  // Replaces the whole content; the new text takes the colour last set with setSelColor
  // (black at first), and the selection goes to the start.
  void setText(std::string_view text);
  std::size_t size() const noexcept { return size_; }

  // Setting the start empties the selection.
  void setSelStart(std::int32_t start) {
    if (start < 0) raiseNegative();
    selStart_ = std::min(static_cast<std::size_t>(start), size_);
    selLength_ = 0;
    selectionColoured_ = false;
  }
  std::int32_t selStart() const noexcept { return static_cast<std::int32_t>(selStart_); }
  void setSelLength(std::int32_t length) {
    if (length < 0) raiseNegative();
    selLength_ = std::min(static_cast<std::size_t>(length), size_ - selStart_);
    selectionColoured_ = false;
  }
  std::int32_t selLength() const noexcept { return static_cast<std::int32_t>(selLength_); }
  // Colours the selected characters and becomes the colour of text put in afterwards.
  // Only the low 24 bits count.
  void setSelColor(std::uint32_t colour) {
    colour_ = colour & 0xFFFFFF;
    if (selLength_ == 0) return;
    const std::uint8_t index = paletteIndex(colour_);
    selectionColoured_ = true;
    if (uniform_ && index == uniformIndex_) return;
    materializeColours();
    std::memset(colours_.data() + selStart_, index, selLength_);
  }
  std::string_view selText() const noexcept { return text().substr(selStart_, selLength_); }
  // Replaces the selected characters; the new text takes the colour last set, and the
  // selection becomes empty right after it.
  void setSelText(std::string_view text) {
    if (text.size() != selLength_ || overlapsText(text)) {
      replaceSelection(text);
      return;
    }
    const std::uint8_t index = paletteIndex(colour_);
    if (uniform_ && index != uniformIndex_) materializeColours();
    std::memcpy(text_.data() + selStart_, text.data(), text.size());
    // The colourer sets the colour of the selection right before; it is there already.
    if (!uniform_ && !selectionColoured_) std::memset(colours_.data() + selStart_, index, text.size());
    selStart_ += text.size();
    selLength_ = 0;
    selectionColoured_ = false;
  }

  std::uint32_t colourAt(std::size_t position) const;

  // Writes the whole content as one RTF document (file type 0), replacing the file unless
  // it is one of `inputs`.
  void saveFile(std::u16string_view path, int fileType, const InputGuard& inputs);
  // Makes the file's bytes the content, unchanged (file type 1), as setText does.
  void loadFile(std::u16string_view path, int fileType);
  // The RTF document that saveFile writes.
  std::string rtf() const;

 private:
  [[noreturn]] static void raiseNegative();
  void resetContent();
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
  void replaceSelection(std::string_view text);
  // True when the text lies in this buffer's own characters.
  bool overlapsText(std::string_view text) const noexcept {
    return !text.empty() && std::less_equal<const char*>()(text_.data(), text.data()) &&
           std::less<const char*>()(text.data(), text_.data() + text_.size());
  }
  // Gives every character its own palette index, all of them the one the text has.
  void materializeColours() const;

  // The content is text_[0, size_): the storage is kept from one content to the next and
  // only grows, so that a page's text needs no allocation once the first page had one as
  // long.
  std::string text_;
  std::size_t size_ = 0;
  std::string spareText_;  // where loadFile reads to
  // While the whole text has one colour, colours_ is empty and uniformIndex_ holds it: a
  // loaded RTF document, which is never coloured, then needs no colour per character.
  mutable std::vector<std::uint8_t> colours_;
  mutable bool uniform_ = true;
  std::uint8_t uniformIndex_ = 0;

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
