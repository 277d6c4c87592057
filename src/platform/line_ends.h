#pragma once
// Line ends in bytes of text: CR LF, a lone LF or a lone CR, as the line reader takes them.
// Inline, for the loops that go from line to line.
#include <cstddef>

#include "platform/byte_scan.h"

namespace qm {

// Position of the first CR or LF in data[0, size), or size.
inline std::size_t findLineEnd(const char* data, std::size_t size) noexcept {
  return findAnyOf<'\r', '\n'>(data, 0, size);
}

// Where the line that ends at data[end] (a CR or an LF; or end == size for a last line
// without a line end) is followed by the next one.
inline std::size_t afterLineEnd(const char* data, std::size_t size, std::size_t end) noexcept {
  if (end >= size) return size;
  return end + (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
}

}  // namespace qm
