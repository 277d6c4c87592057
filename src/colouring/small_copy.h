#pragma once
// Copies and fills of a few bytes, the size of a word or a tag, made with two stores of a
// fixed size that overlap as far as needed instead of a call of the library's routines;
// longer ones go to the library.
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace qm {

namespace detail {

// Copies n bytes, the ranges apart.
inline void copyBytes(void* to, const void* from, std::size_t n) noexcept {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (n > 32) {
    std::memcpy(out, in, n);
  } else if (n >= 16) {
    unsigned char head[16], tail[16];
    std::memcpy(head, in, 16);
    std::memcpy(tail, in + n - 16, 16);
    std::memcpy(out, head, 16);
    std::memcpy(out + n - 16, tail, 16);
  } else if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
}

// Sets n bytes to `value`.
inline void fillBytes(std::uint8_t* to, std::uint8_t value, std::size_t n) noexcept {
  if (n > 16) {
    std::memset(to, value, n);
  } else if (n >= 8) {
    const std::uint64_t v = 0x0101010101010101ull * value;
    std::memcpy(to, &v, 8);
    std::memcpy(to + n - 8, &v, 8);
  } else if (n >= 4) {
    const std::uint32_t v = 0x01010101u * value;
    std::memcpy(to, &v, 4);
    std::memcpy(to + n - 4, &v, 4);
  } else if (n > 0) {
    to[0] = value;
    to[n / 2] = value;
    to[n - 1] = value;
  }
}

// Writes the n characters as bytes to `out` when all of them are ASCII; false, with
// nothing written, when one is not. Up to sixteen go with two loads that overlap as far
// as needed, more eight at a time after they are all checked.
inline bool narrowAscii(const char16_t* in, std::size_t n, char* out) noexcept {
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
  if (n > 16) {
    auto load = [in](std::size_t at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    };
    __m128i high = _mm_and_si128(load(n - 8), nonAscii);
    for (std::size_t k = 0; k + 8 <= n; k += 8)
      high = _mm_or_si128(high, _mm_and_si128(load(k), nonAscii));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
    for (std::size_t k = 0; k + 8 <= n; k += 8) {
      const __m128i v = load(k);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(v, v));
    }
    const __m128i tail = load(n - 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + n - 8), _mm_packus_epi16(tail, tail));
    return true;
  }
  if (n >= 4) {
    const bool wide = n >= 8;
    const std::size_t step = wide ? 8 : 4;
    auto load = [wide](const char16_t* at) {
      return wide ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at))
                  : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i head = load(in);
    const __m128i tail = load(in + n - step);
    const __m128i high = _mm_and_si128(_mm_or_si128(head, tail), nonAscii);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) return false;
    const __m128i bytes = _mm_packus_epi16(head, tail);  // head's bytes, then tail's
    alignas(16) char packed[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), bytes);
    std::memcpy(out, packed, step);
    std::memcpy(out + n - step, packed + 8, step);
    return true;
  }
#endif
  char16_t any = 0;
  for (std::size_t k = 0; k < n; ++k) any |= in[k];
  if (any >= 0x80) return false;
  for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<char>(in[k]);
  return true;
}

}  // namespace detail

}  // namespace qm
