#pragma once
// Line ends in bytes of text: CR LF, a lone LF or a lone CR, as the line reader takes them.
// Inline, for the loops that go from line to line.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace qm {

// Position of the first CR or LF in data[0, size), or size: sixteen bytes at a time with
// the processor's vector instructions where it has them, else eight at a time, where a
// byte equal to CR or LF turns into a zero byte that the carry trick finds.
inline std::size_t findLineEnd(const char* data, std::size_t size) noexcept {
  std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
  }
#else
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t v;
    std::memcpy(&v, data + i, 8);
    const std::uint64_t cr = v ^ (kOnes * '\r');
    const std::uint64_t lf = v ^ (kOnes * '\n');
    const std::uint64_t zero = ((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf);
    if (zero & kHighs) break;
  }
#endif
  while (i < size && data[i] != '\r' && data[i] != '\n') ++i;
  return i;
}

// Where the line that ends at data[end] (a CR or an LF; or end == size for a last line
// without a line end) is followed by the next one.
inline std::size_t afterLineEnd(const char* data, std::size_t size, std::size_t end) noexcept {
  if (end >= size) return size;
  return end + (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? 2 : 1);
}

}  // namespace qm
