/*
 * Turns text into what a page can hold: element text, attribute values, link targets and ids. For
 * UTF-8 text, 256-entry tables built at compile time sort each byte, so that plain runs are copied
 * whole and only the other bytes are looked at singly. Text and attributes share one loop and
 * differ in the table alone, and ids ask the same function which characters are left out. The
 * classic variants after them use no table and pass control characters through.
 */
#include "platform/html_escape.h"

#include <array>

#include "platform/byte_scan.h"

namespace qm {

namespace html {

namespace {

// What a byte needs in text: kept, escaped, left out, or a look at the bytes that follow
// (the lead bytes of C1 controls and of noncharacters).
enum ByteClass : unsigned char { Keep, Amp, Lt, Gt, Quot, Apos, Drop, LeadC2, LeadEF };

// Keep is 0, so the zeroed table keeps every byte not named here, UTF-8 continuation bytes among
// them. CR and LF are dropped with the other controls: "a\nb" comes out as "ab".
constexpr std::array<ByteClass, 256> makeTable(bool attribute) {
  std::array<ByteClass, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = Drop;
  t['\t'] = Keep;
  t[0x7F] = Drop;
  t['&'] = Amp;
  t['<'] = Lt;
  t['>'] = Gt;
  if (attribute) {
    t['"'] = Quot;
    t['\''] = Apos;
  }
  t[0xC2] = LeadC2;
  t[0xEF] = LeadEF;
  return t;
}

constexpr auto kTextTable = makeTable(false);
constexpr auto kAttrTable = makeTable(true);

// The length of the character at p that text leaves out, 0 for one it keeps.
std::size_t droppedAt(const char* p, const char* end) {
  switch (kTextTable[static_cast<unsigned char>(*p)]) {
    case Drop: return 1;
    case LeadC2:
      // U+0080..U+009F are C2 80..C2 9F.
      return end - p >= 2 && static_cast<unsigned char>(p[1]) >= 0x80 &&
                     static_cast<unsigned char>(p[1]) <= 0x9F
                 ? 2
                 : 0;
    case LeadEF: {
      // U+FDD0..U+FDEF are EF B7 90..EF B7 AF; U+FFFE and U+FFFF are EF BF BE/BF.
      if (end - p < 3) return 0;
      // Both ranges need all three bytes: EF BF BE gives 3, while EF BB BF matches neither and is
      // kept. A sequence cut off by the end is kept too.
      const auto b1 = static_cast<unsigned char>(p[1]), b2 = static_cast<unsigned char>(p[2]);
      return (b1 == 0xB7 && b2 >= 0x90 && b2 <= 0xAF) || (b1 == 0xBF && b2 >= 0xBE) ? 3 : 0;
    }
    default: return 0;
  }
}

void appendEscaped(std::string& out, std::string_view text, const std::array<ByteClass, 256>& table) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && table[static_cast<unsigned char>(*p)] == Keep) ++p;
    out.append(run, p);
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    switch (table[c]) {
      case Amp:
      case Lt:
      case Gt:
      case Quot:
      case Apos: out += htmlReference(*p++); break;
      case Drop:
      case LeadC2:
      case LeadEF:
        // A kept lead byte is appended alone; its continuation bytes are Keep and go with the next
        // run. For C2 A9, C2 is written here and A9 by the following append.
        if (const std::size_t dropped = droppedAt(p, end)) {
          p += dropped;
        } else {
          out += *p++;
        }
        break;
      case Keep: break;
    }
  }
}

// Bytes from 0x80 up stay false, so a letter such as C3 A9 becomes "%C3%A9". The slash is true to
// keep folders in a path apart.
constexpr std::array<bool, 256> makeUrlSafe() {
  std::array<bool, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (char c : {'-', '.', '_', '~', '/'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}
constexpr auto kUrlSafe = makeUrlSafe();

}  // namespace

void appendText(std::string& out, std::string_view text) { appendEscaped(out, text, kTextTable); }

void appendAttr(std::string& out, std::string_view text) { appendEscaped(out, text, kAttrTable); }

void appendUrl(std::string& out, std::string_view path) {
  for (std::size_t i = 0; i < path.size();) {
    // The characters that need nothing are taken a run at a time.
    std::size_t j = i;
    while (j < path.size() && kUrlSafe[static_cast<unsigned char>(path[j])]) ++j;
    out.append(path.data() + i, j - i);
    if (j == path.size()) break;
    appendPercentEncoded(out, static_cast<unsigned char>(path[j]));
    i = j + 1;
  }
}

// One left-out character gives one "_" however many bytes it has: C2 85 becomes "_". Markup
// characters stay, so the result still needs escaping in an attribute.
std::string idText(std::string_view name) {
  std::string id;
  id.reserve(name.size());
  const char* p = name.data();
  const char* const end = p + name.size();
  while (p < end) {
    const std::size_t dropped = droppedAt(p, end);
    if (dropped > 0 || static_cast<unsigned char>(*p) <= ' ') {
      id += '_';
      p += dropped > 0 ? dropped : 1;
    } else {
      id += *p++;
    }
  }
  return id;
}

}  // namespace html

namespace {

void appendReference(std::u16string& out, char c) {
  for (char r : htmlReference(c)) out += static_cast<char16_t>(r);
}

}  // namespace

std::u16string escapeHtml(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c == u'&' || c == u'<' || c == u'>') {
      appendReference(out, static_cast<char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

void appendEscapedHtml(std::string_view bytes, std::string& out) {
  const char* data = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t from = 0;
  std::size_t k = 0;
  for (;;) {
    k = findAnyOf<'&', '<', '>'>(data, k, n);
    if (k >= n) break;
    out.append(data + from, k - from);
    out += htmlReference(data[k]);
    // The next run starts behind the escaped byte. In "a<b", k is 1, "a" and "&lt;" are appended,
    // and the final append adds "b" from 2.
    from = ++k;
  }
  out.append(data + from, n - from);
}

// Each character is handled once, so an added "&" or "%" is not escaped again: "a&b#1" becomes
// "a&amp;b%231".
std::u16string linkTarget(std::u16string_view fileName) {
  std::u16string out;
  out.reserve(fileName.size());
  for (char16_t c : fileName) {
    if (c == u'%' || c == u'#' || c == u'?') {
      appendPercentEncoded(out, static_cast<unsigned char>(c));
    } else if (c == u'&' || c == u'<' || c == u'>' || c == u'"') {
      appendReference(out, static_cast<char>(c));
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace qm
