#pragma once
// Text on its way into HTML: the one family of escapes every page uses. The site's pages
// are UTF-8 and drop what HTML cannot carry; the classic pages keep their own variants,
// whose bytes must stay as they have always been.
#include <string>
#include <string_view>

namespace qm {

// The character reference for a character that markup would read as its own ("&", "<",
// ">", the double quote, the apostrophe), or empty for any other.
constexpr std::string_view htmlReference(char c) noexcept {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

// Appends a byte of a URL as "%XX", in upper-case hexadecimal digits.
template <class String>
void appendPercentEncoded(String& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += static_cast<typename String::value_type>('%');
  out += static_cast<typename String::value_type>(kHex[byte >> 4]);
  out += static_cast<typename String::value_type>(kHex[byte & 0xF]);
}

namespace html {

// Appends UTF-8 text for an element's content: & < > escaped, the characters HTML cannot
// carry (C0 controls other than tab, DEL, C1 controls, noncharacters) left out.
void appendText(std::string& out, std::string_view text);
// The same for an attribute value in double quotes: " and ' escaped as well.
void appendAttr(std::string& out, std::string_view text);
// Appends a relative URL for an href: the path's bytes other than letters, digits,
// "-._~/" percent-encoded, so that any file name makes a valid link.
void appendUrl(std::string& out, std::string_view path);
// A name as an id carries it: blanks and the characters appendText leaves out become "_",
// so that the id a page writes is the one it claimed and a link made from the name finds
// it (a name of C1 controls alone is never an empty id).
std::string idText(std::string_view name);

}  // namespace html

// The classic pages' variants.

// The text with "&", "<" and ">" written as character references, so that names and
// source lines show as they are instead of being taken for markup; the double quote is
// left as it is.
std::u16string escapeHtml(std::u16string_view text);
// The same for text given as its Windows-1252 bytes, appended to `out` as the bytes a
// page holds for the escaped text: the three characters are ASCII, and every other byte
// stands for the character that is written back as that byte.
void appendEscapedHtml(std::string_view bytes, std::string& out);
// A file name as the target of a link, for use between double quotes: "%", "#" and "?"
// are percent-encoded (a browser would otherwise read them as an escape, a fragment or a
// query and miss the page), then "&", "<", ">" and the double quote are escaped.
std::u16string linkTarget(std::u16string_view fileName);

}  // namespace qm
