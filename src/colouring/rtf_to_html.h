#pragma once
// Turns the RTF that the rich-text buffer writes into the HTML fragment of a source page.
// It reads that one dialect, not RTF at large: the colour table, the body from the CR LF
// before \deflang on, paragraphs ended by CR LF and \par, runs started by \plain with
// \cf1 or \cf2, \b and \i, a few typographic control words and \'xx escapes.
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The HTML colours of the first three entries of the last colour table read: "#" and six
// upper-case hexadecimal digits, or empty before any table set them. They keep their
// values from one conversion to the next.
struct ColourSlots {
  std::u16string slot[3];
};

// 95 records of twelve characters: the replacement padded with blanks to eight
// characters, then the key "{xx}" of two lower-case hexadecimal digits. The replacement
// of key 00 is empty, that of every other key the character of that Windows-1252 code.
extern const std::u16string_view CharacterTable;

// Appends to `out` the HTML fragment of the markup, given as the Windows-1252 bytes of
// the file it was read from: "<br>" at every paragraph break, "<", ">" and "&" of the
// text as entities, every other character as its byte, as the page holds it. Appends
// nothing when the markup has no body start or no paragraph mark after it. Sets the
// colour slots first. Raises a type mismatch (13) for a colour component that is not a
// number or an escape whose two characters are not hexadecimal digits, and an overflow
// (6) for a colour component outside -32,768 to 32,767 or a colour table beyond
// position 32,767; after an error `out` may hold a part of the fragment.
void convertRtfToHtml(std::string_view rtfBytes, std::string& out, ColourSlots& slots);
// The same fragment on its own.
std::string convertRtfToHtml(std::string_view rtfBytes, ColourSlots& slots);

// Sets slots 0 to 2 from the entries of a colour table, as far as it has them:
// `tableText` runs from the "{" of "{\colortbl" up to, not including, its "}".
void readColourTable(std::u16string_view tableText, ColourSlots& slots);

// The text between the first `startMarker` and the first `endMarker` (searched from the
// start of the text, not from behind the start marker), or "" when either is missing or
// the end marker comes first. Never fails.
std::u16string textBetween(std::u16string_view text, std::u16string_view startMarker,
                           std::u16string_view endMarker);

// "#RRGGBB" of a colour red + 256 * green + 65536 * blue. Never fails.
std::u16string toHtmlColour(std::int32_t colour);

}  // namespace qm
