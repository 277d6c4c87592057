#include "docgen/html_text.h"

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
  std::size_t from = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const char c = bytes[k];
    if (c != '&' && c != '<' && c != '>') continue;
    out.append(bytes.data() + from, k - from);
    out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
    from = k + 1;
  }
  out.append(bytes.data() + from, bytes.size() - from);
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
