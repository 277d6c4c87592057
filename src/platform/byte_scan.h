#pragma once
// The searches that the page loops spend their time in, over bytes of text: sixteen bytes
// at a time with the processor's vector instructions (SSE2) where it has them, else one
// at a time. Each kind of byte that ends a search is one class below, with its test of one
// byte and, for the vector build, of sixteen at once; the searches themselves are written
// once for every kind. The plain test also serves the vector build for the last bytes of a
// text, and a build with QM_NO_VECTOR defined (the no-vector leg of the test run) takes
// it alone. Only the searches whose vector form the benchmark shows paying are here: the
// runs of plain text that the RTF writer and the converter copy, and the searches for a
// few given bytes (line ends, markup characters).
#include <bit>
#include <cstddef>
#include <cstdint>
#if !defined(QM_NO_VECTOR) && (defined(__SSE2__) || defined(_M_X64))
#define QM_VECTOR 1
#include <emmintrin.h>
#endif

namespace qm {

namespace scan {

// A byte that is one of `Set`.
template <char... Set>
struct AnyOf {
  static bool stops(char c) noexcept { return ((c == Set) || ...); }
#ifdef QM_VECTOR
  static unsigned stops(__m128i bytes) noexcept {
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Set)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
#endif
};

// A byte that is not printable ASCII (0x20 to 0x7E) or is one of `Set`.
template <char... Set>
struct UnprintableOr {
  static bool stops(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u > 0x7E || ((c == Set) || ...);
  }
#ifdef QM_VECTOR
  static unsigned stops(__m128i bytes) noexcept {
    // Signed comparisons: a byte from 0x80 on counts as below 0x20.
    __m128i hit = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                               _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x7E)));
    ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Set)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
  }
#endif
};

// The position of the first byte of data[from, n) that stops the search, or n.
template <typename Stop>
inline std::size_t findFirst(const char* data, std::size_t from, std::size_t n) noexcept {
  std::size_t p = from;
#ifdef QM_VECTOR
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    if (const unsigned mask = Stop::stops(bytes); mask != 0)
      return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; p < n; ++p)
    if (Stop::stops(data[p])) return p;
  return n;
}

// The same, copying the bytes passed over to out[0, ...) as it goes; it may write beyond
// them, never beyond out[n - from). Returns where the search stopped.
template <typename Stop>
inline std::size_t copyUntil(const char* data, std::size_t from, std::size_t n, char* out) noexcept {
  std::size_t p = from;
#ifdef QM_VECTOR
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - from)), bytes);
    if (const unsigned mask = Stop::stops(bytes); mask != 0)
      return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; p < n && !Stop::stops(data[p]); ++p) out[p - from] = data[p];
  return p;
}

// The same, stopping also at the first byte whose mark (marks[p] for data[p]) is not
// `mark`: a run of bytes of one kind and one mark, as a run of text in one colour.
template <typename Stop>
inline std::size_t copyUntil(const char* data, const std::uint8_t* marks, std::uint8_t mark,
                             std::size_t from, std::size_t n, char* out) noexcept {
  std::size_t p = from;
#ifdef QM_VECTOR
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(mark));
  for (; p + 16 <= n; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + p));
    const __m128i same = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks + p)), wanted);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (p - from)), bytes);
    const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(same)) & 0xFFFFu;
    if (const unsigned mask = Stop::stops(bytes) | other; mask != 0)
      return p + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; p < n && !Stop::stops(data[p]) && marks[p] == mark; ++p) out[p - from] = data[p];
  return p;
}

}  // namespace scan

// The position of the first byte of data[from, n) that is one of `Set`, or n.
template <char... Set>
inline std::size_t findAnyOf(const char* data, std::size_t from, std::size_t n) noexcept {
  return scan::findFirst<scan::AnyOf<Set...>>(data, from, n);
}

}  // namespace qm
