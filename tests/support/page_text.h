#pragma once
// Reading a page back as a browser would: an element's text content, the ids it holds.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

// The text content of the element whose start tag begins at `open`, markup left out and
// the page's character references read back.
std::string textContent(const std::string& page, std::size_t open);
// The text content of the element with id="L<n>", or nullopt when the page has none.
std::optional<std::string> lineText(const std::string& page, int n);
// The part of the page between `from` and the next `to` after it ("" when missing).
std::string between(const std::string& page, const std::string& from, const std::string& to);
// Every id="..." of the page, in order.
std::vector<std::string> idsOf(const std::string& page);
// The symbols pages of the site (or a group's project site) at `site`: symbols.html, then
// each letter's pages in the order it links them, one after another.
std::string readSymbolsPages(const std::filesystem::path& site);
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace qm::test
