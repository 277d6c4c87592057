/*
 * Escapes text for HTML in one pass: the UTF-16 functions share a per-character switch, while the
 * byte version copies whole runs between markup characters.
 */
#include "docgen/html_text.h"

#include "platform/byte_scan.h"

namespace qm {

namespace {

void appendEscaped(char16_t c, bool inAttribute, std::u16string& out) {
  switch (c) {
    case u'&': out += u"&amp;"; break;
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'"':
      // Only inside an attribute would a bare double quote end the value.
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
  // Bytes from `from` to k are not yet copied: "a<b" stops at k=1, appends "a" and "&lt;", and
  // leaves "b" for the last append.
  for (;;) {
    k = findAnyOf<'&', '<', '>'>(data, k, n);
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
    // Each input character is handled once, so an added "%" is not encoded again: "a#b&c" gives
    // "a%23b&amp;c".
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
