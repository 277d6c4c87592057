#pragma once
// Text from project and source files on its way into the pages we write.
#include <string>
#include <string_view>

namespace qm {

// The text with "&", "<" and ">" written as character references, so that names and
// source lines show as they are instead of being taken for markup.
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
