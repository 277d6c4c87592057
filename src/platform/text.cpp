#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>

namespace qm {

namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined codes keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t decodeWindows1252(unsigned char byte) noexcept {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return static_cast<char16_t>(byte);
}

namespace {

// Source text is mostly ASCII: blocks of sixteen characters without a high bit are
// converted at once, and only the rest goes through the code page's tables.
constexpr std::size_t kBlock = 16;

// True when none of the sixteen bytes is above 127; then widens them to `out`.
inline bool widenAscii16(const char* in, char16_t* out) noexcept {
  unsigned char any = 0;
  for (std::size_t k = 0; k < kBlock; ++k) any |= static_cast<unsigned char>(in[k]);
  if (any >= 0x80) return false;
  for (std::size_t k = 0; k < kBlock; ++k) out[k] = static_cast<unsigned char>(in[k]);
  return true;
}

// True when none of the sixteen characters is above 127; then narrows them to `out`.
inline bool narrowAscii16(const char16_t* in, char* out) noexcept {
  char16_t any = 0;
  for (std::size_t k = 0; k < kBlock; ++k) any |= in[k];
  if (any >= 0x80) return false;
  for (std::size_t k = 0; k < kBlock; ++k) out[k] = static_cast<char>(in[k]);
  return true;
}

void decodeInto(const char* in, std::size_t n, char16_t* out) noexcept {
  std::size_t i = 0;
  bool tailTried = false;
  while (i < n) {
    if (n - i >= kBlock) {
      if (widenAscii16(in + i, out + i)) {
        i += kBlock;
        continue;
      }
    } else if (!tailTried) {
      // The last sixteen bytes of a longer text at once, overlapping what is done, when
      // they are ASCII: what they write over is what was written there.
      tailTried = true;
      if (n >= kBlock && widenAscii16(in + n - kBlock, out + n - kBlock)) return;
    }
    out[i] = decodeWindows1252(static_cast<unsigned char>(in[i]));
    ++i;
  }
}

// The byte of a character of 0x80 to 0x9F's table, or -1.
int highByte(char16_t ch) noexcept {
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return 0x80 + i;
  return -1;
}

}  // namespace

void decodeWindows1252Into(std::string_view bytes, char16_t* out) noexcept {
  decodeInto(bytes.data(), bytes.size(), out);
}

std::u16string decodeWindows1252(std::string_view bytes) {
  std::u16string out;
  appendDecodedWindows1252(bytes, out);
  return out;
}

void appendDecodedWindows1252(std::string_view bytes, std::u16string& out) {
  const std::size_t at = out.size();
  out.resize(at + bytes.size());
  decodeInto(bytes.data(), bytes.size(), out.data() + at);
}

int encodeWindows1252(char16_t ch) noexcept {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  return highByte(ch);
}

void appendWindows1252(std::u16string_view text, std::string& out) {
  const std::size_t n = text.size();
  const char16_t* in = text.data();
  // One byte per character; a numeric reference makes room for itself.
  std::size_t at = out.size();
  out.resize(at + n);
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= kBlock && narrowAscii16(in + i, out.data() + at)) {
      at += kBlock;
      i += kBlock;
      continue;
    }
    const char16_t ch = in[i];
    const int byte = encodeWindows1252(ch);
    if (byte >= 0) {
      out[at++] = static_cast<char>(byte);
      ++i;
      continue;
    }
    char32_t code = ch;
    std::size_t used = 1;
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((char32_t(ch) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
      used = 2;
    }
    const std::string reference = "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
    i += used;
    out.resize(at + reference.size() + (n - i));
    std::copy(reference.begin(), reference.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    at += reference.size();
  }
  out.resize(at);
}

std::string toUtf8(std::u16string_view text) {
  // Paths and messages are mostly ASCII: as far as they are, one byte per character at
  // once.
  std::size_t ascii = 0;
  while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
  std::string out(ascii, '\0');
  for (std::size_t i = 0; i < ascii; ++i) out[i] = static_cast<char>(text[i]);
  if (ascii == text.size()) return out;
  out.reserve(text.size() + (text.size() - ascii) * 2);
  for (size_t i = ascii; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len > text.size()) {
        len = 1;
      } else {
        c = b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
          unsigned char cb = static_cast<unsigned char>(text[i + k]);
          if ((cb & 0xC0) != 0x80) {
            c = 0xFFFD;
            len = 1;
            break;
          }
          c = (c << 6) | (cb & 0x3F);
        }
      }
    }
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c));
    }
    i += len;
  }
  return out;
}

char16_t toLowerChar(char16_t ch) noexcept {
  if (ch >= u'A' && ch <= u'Z') return ch + 32;
  if (ch < 0x80) return ch;
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 32;
  switch (ch) {
    case 0x0160: return 0x0161;
    case 0x0152: return 0x0153;
    case 0x017D: return 0x017E;
    case 0x0178: return 0x00FF;
    default: return ch;
  }
}

char16_t toUpperChar(char16_t ch) noexcept {
  if (ch >= u'a' && ch <= u'z') return ch - 32;
  if (ch < 0x80) return ch;
  if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) return ch - 32;
  switch (ch) {
    case 0x0161: return 0x0160;
    case 0x0153: return 0x0152;
    case 0x017E: return 0x017D;
    case 0x00FF: return 0x0178;
    default: return ch;
  }
}

std::u16string toLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = toLowerChar(c);
  return out;
}

char lowerWindows1252(char byte) noexcept {
  // Every letter of the code page has its other case in the code page too.
  const int lowered = encodeWindows1252(toLowerChar(decodeWindows1252(static_cast<unsigned char>(byte))));
  return lowered < 0 ? byte : static_cast<char>(lowered);
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::u16string toUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = toUpperChar(c);
  return out;
}

std::u16string decimal(long long value) {
  std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

}  // namespace qm
