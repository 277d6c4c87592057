#include "vb/source_lines.h"

#include <cstring>

namespace qm::vb {

std::vector<LineSpan> splitLines(std::string_view text) {
  std::vector<LineSpan> lines;
  lines.reserve(text.size() / 32 + 1);
  const char* const base = text.data();
  const std::size_t n = text.size();
  std::size_t start = 0;
  // Lines end mostly at LF: memchr finds it, and a second memchr looks for a CR (of a
  // CR LF or on its own) in the line before it. Both are far quicker than a loop over the
  // bytes.
  std::size_t lf = 0;  // the next LF at or after `start`, or n; kept for CR-only texts
  bool lfKnown = false;
  while (start < n) {
    if (!lfKnown || lf < start) {
      const void* p = std::memchr(base + start, '\n', n - start);
      lf = p ? static_cast<std::size_t>(static_cast<const char*>(p) - base) : n;
      lfKnown = true;
    }
    std::size_t end = lf;
    const void* cr = std::memchr(base + start, '\r', end - start);
    if (cr) end = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
    lines.push_back({start, end - start});
    if (end < n && base[end] == '\r' && end + 1 < n && base[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace qm::vb
