#pragma once
// Helpers of the colouring tests: a buffer's colours as one letter per character, and the
// HTML of a source page read back as characters with their colours.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/keyword_lists.h"
#include "colouring/rich_text_buffer.h"

namespace qm::test {

// Both word lists, loaded.
const WordLists& loadedLists();

// Text as the buffer holds it (Windows-1252 bytes) and the buffer's text as characters.
std::string bytesOf(std::u16string_view text);
std::u16string textOf(const RichTextBuffer& buffer);

// The entries of a word list text ("*" entry "*" entry ... "*") in stored order.
std::vector<std::u16string> listEntries(const std::u16string& list);

// One letter per character: '.' black, 'k' keyword blue, 'c' comment green, '?' other.
std::string colourCodes(const RichTextBuffer& buffer);

struct ColouredText {
  std::u16string text;
  std::vector<std::uint32_t> colours;  // one per character of text
};

// The characters of a converter result with their colours: FONT COLOR elements (which may
// nest), the entities &lt; &gt; &amp;, and <br> read as CR LF. Any other markup is a
// test failure.
ColouredText readHtml(std::u16string_view html);

// The text between the page frame's start and end; a test failure when the frame is not
// there exactly.
std::u16string pageBody(std::u16string_view page);


// Random lines of Visual Basic-like code: keywords and function names in any case,
// identifiers with digits and underscores, string literals with doubled quotes and markup
// characters, apostrophe and Rem comments, #If lines, tabs, braces, backslashes and
// Windows-1252 letters above 127. With `fileBytes`, also the odd bytes a file may hold
// (NUL, control characters, the codes Windows-1252 leaves undefined), which RTF readers
// other than ours need not keep.
std::vector<std::u16string> generateLines(std::mt19937& random, bool fileBytes);

}  // namespace qm::test
