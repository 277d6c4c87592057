#include "docgen/html_text.h"

#include <bit>
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace qm {

namespace {

void appendEscaped(char16_t c, bool inAttribute, std::u16string& out) {
  switch (c) {
    case u'&': out += u"&amp;"; break;
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'"':
      if (inAttribute) {
        out += u"&quot;";
        break;
      }
      [[fallthrough]];
    default: out += c;
  }
}

}  // namespace

std::u16string escapeHtml(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) appendEscaped(c, false, out);
  return out;
}

void appendEscapedHtml(std::string_view bytes, std::string& out) {
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t from = 0;
  std::size_t k = 0;
  for (;;) {
    // The next "&", "<" or ">", sixteen bytes at a time where the processor has the
    // instructions for it.
#if defined(__SSE2__) || defined(_M_X64)
    for (; k + 16 <= n; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k));
      const __m128i angle = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('>')));
      const __m128i markup = _mm_or_si128(angle, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
      if (const int mask = _mm_movemask_epi8(markup); mask != 0) {
        k += static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        break;
      }
    }
#endif
    while (k < n && data[k] != '&' && data[k] != '<' && data[k] != '>') ++k;
    if (k >= n) break;
    out.append(data + from, k - from);
    out += data[k] == '&' ? "&amp;" : data[k] == '<' ? "&lt;" : "&gt;";
    from = ++k;
  }
  out.append(data + from, n - from);
}

std::u16string linkTarget(std::u16string_view fileName) {
  std::u16string out;
  out.reserve(fileName.size());
  for (char16_t c : fileName) {
    switch (c) {
      case u'%': out += u"%25"; break;
      case u'#': out += u"%23"; break;
      case u'?': out += u"%3F"; break;
      default: appendEscaped(c, true, out);
    }
  }
  return out;
}

}  // namespace qm
