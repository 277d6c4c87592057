#include "platform/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/error.h"
#include "platform/text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace qm {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD


// The UTF-8 sequence of every Windows-1252 byte, so that decoding is one lookup a byte.
struct Utf8Of1252 {
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<unsigned char, 256> length{};
  Utf8Of1252() {
    for (int b = 0; b < 256; ++b) {
      const char16_t c = decodeWindows1252(static_cast<unsigned char>(b));
      auto& seq = bytes[b];
      if (c < 0x80) {
        seq[0] = static_cast<char>(c);
        length[b] = 1;
      } else if (c < 0x800) {
        seq[0] = static_cast<char>(0xC0 | (c >> 6));
        seq[1] = static_cast<char>(0x80 | (c & 0x3F));
        length[b] = 2;
      } else {
        seq[0] = static_cast<char>(0xE0 | (c >> 12));
        seq[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        seq[2] = static_cast<char>(0x80 | (c & 0x3F));
        length[b] = 3;
      }
    }
  }
};

const Utf8Of1252& utf8Of1252() {
  static const Utf8Of1252 table;
  return table;
}

// True when none of the eight bytes at `p` has its high bit set.
inline bool asciiBlock(const char* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

void append1252(std::string_view bytes, std::string& out) {
  const Utf8Of1252& t = utf8Of1252();
  const char* in = bytes.data();
  const std::size_t n = bytes.size();
  // The exact size first, so that the text is neither zero-filled far past its end nor
  // grown piece by piece; source text is mostly ASCII, taken eight bytes at a time.
  std::size_t size = 0;
  std::size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && asciiBlock(in + i)) {
      size += 8;
      i += 8;
    } else {
      size += t.length[static_cast<unsigned char>(in[i++])];
    }
  }
  const std::size_t old = out.size();
  out.resize(old + size);
  char* o = out.data() + old;
  i = 0;
  while (i < n) {
    if (i + 8 <= n && asciiBlock(in + i)) {
      std::memcpy(o, in + i, 8);
      o += 8;
      i += 8;
      continue;
    }
    const auto b = static_cast<unsigned char>(in[i++]);
    const auto& seq = t.bytes[b];
    const unsigned char length = t.length[b];
    o[0] = seq[0];
    if (length > 1) o[1] = seq[1];
    if (length > 2) o[2] = seq[2];
    o += length;
  }
}

bool isWindows1252Name(const std::string& lower) {
  return lower == "windows-1252" || lower == "cp1252";
}

[[noreturn]] void raiseUnknown(const std::string& name) {
  throw Error(err::InvalidProcedureCall, u"unknown code page: " + fromUtf8(name));
}

#ifdef _WIN32
// The names the Windows build understands, and their code page numbers.
struct NamedPage {
  const char* name;
  unsigned number;
};
constexpr NamedPage kPages[] = {
    {"windows-1250", 1250}, {"cp1250", 1250},     {"windows-1251", 1251}, {"cp1251", 1251},
    {"windows-1253", 1253}, {"cp1253", 1253},     {"windows-1254", 1254}, {"cp1254", 1254},
    {"windows-1255", 1255}, {"cp1255", 1255},     {"windows-1256", 1256}, {"cp1256", 1256},
    {"windows-1257", 1257}, {"cp1257", 1257},     {"windows-1258", 1258}, {"cp1258", 1258},
    {"cp437", 437},         {"ibm437", 437},      {"cp850", 850},         {"ibm850", 850},
    {"cp852", 852},         {"ibm852", 852},      {"cp866", 866},         {"ibm866", 866},
    {"cp874", 874},         {"windows-874", 874}, {"cp932", 932},         {"shift_jis", 932},
    {"sjis", 932},          {"ms_kanji", 932},    {"cp936", 936},         {"gbk", 936},
    {"gb2312", 936},        {"cp949", 949},       {"euc-kr", 949},        {"uhc", 949},
    {"cp950", 950},         {"big5", 950},        {"gb18030", 54936},     {"euc-jp", 20932},
    {"utf-8", 65001},       {"utf8", 65001},      {"us-ascii", 20127},    {"ascii", 20127},
    {"koi8-r", 20866},      {"koi8-u", 21866},    {"macintosh", 10000},   {"latin1", 28591},
    {"iso-8859-1", 28591},  {"iso-8859-2", 28592}, {"iso-8859-3", 28593}, {"iso-8859-4", 28594},
    {"iso-8859-5", 28595},  {"iso-8859-6", 28596}, {"iso-8859-7", 28597}, {"iso-8859-8", 28598},
    {"iso-8859-9", 28599},  {"iso-8859-13", 28603}, {"iso-8859-15", 28605},
};
#endif

}  // namespace

#ifdef _WIN32

struct CodePage::System {
  unsigned number = 0;
};

CodePage CodePage::find(const std::string& name) {
  const std::string lower = lowerAscii(name);
  if (isWindows1252Name(lower)) return CodePage(name, nullptr);
  for (const NamedPage& p : kPages) {
    if (lower == p.name) {
      auto system = std::make_shared<System>();
      system->number = p.number;
      return CodePage(name, std::move(system));
    }
  }
  raiseUnknown(name);
}

namespace {

// Decodes a text that holds bytes the code page has no character for, one character at
// a time: each byte or double-byte pair that cannot be decoded becomes U+FFFD.
void decodeEachCharacter(unsigned number, const char* bytes, int n, std::wstring& wide) {
  for (int i = 0; i < n;) {
    const int length =
        i + 1 < n && IsDBCSLeadByteEx(number, static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    wchar_t unit[4];
    const int units = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, bytes + i, length, unit, 4);
    if (units > 0) {
      wide.append(unit, static_cast<std::size_t>(units));
      i += length;
    } else {
      wide += static_cast<wchar_t>(0xFFFD);
      ++i;
    }
  }
}

}  // namespace

void CodePage::appendUtf8(std::string_view bytes, std::string& out) const {
  if (!system_) return append1252(bytes, out);
  // The whole text in one call each way. Without being told, the converter would put the
  // code page's default character (or a control code) where a byte means nothing; asked
  // to fail instead, it tells that such bytes are there, and only then is the text
  // decoded one character at a time. UTF-8, GB18030 and EUC-JP put U+FFFD there by
  // themselves. Texts past 1 GB go in pieces, cut at a line end.
  const unsigned number = system_->number;
  const bool strict = number != 65001 && number != 54936 && number != 20932;
  std::wstring wide;
  while (!bytes.empty()) {
    std::size_t take = bytes.size();
    constexpr std::size_t kMax = std::size_t{1} << 30;
    if (take > kMax) {
      const std::size_t cut = bytes.rfind('\n', kMax);
      take = cut == std::string_view::npos ? kMax : cut + 1;
    }
    const int n = static_cast<int>(take);
    const DWORD flags = strict ? MB_ERR_INVALID_CHARS : 0;
    int units = MultiByteToWideChar(number, flags, bytes.data(), n, nullptr, 0);
    if (units > 0) {
      wide.resize(static_cast<std::size_t>(units));
      MultiByteToWideChar(number, flags, bytes.data(), n, wide.data(), units);
    } else {
      wide.clear();
      decodeEachCharacter(number, bytes.data(), n, wide);
      units = static_cast<int>(wide.size());
    }
    if (units > 0) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr,
                                           nullptr);
      const std::size_t old = out.size();
      out.resize(old + static_cast<std::size_t>(size));
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data() + old, size, nullptr,
                          nullptr);
    }
    bytes.remove_prefix(take);
  }
}

#else

struct CodePage::System {
  std::string iconvName;
};

CodePage CodePage::find(const std::string& name) {
  const std::string lower = lowerAscii(name);
  if (isWindows1252Name(lower)) return CodePage(name, nullptr);
  // A name is a code page's name, nothing more: iconv would read "//" suffixes as
  // conversion options, and the empty name as the locale's own code page.
  if (name.empty() || name.find('/') != std::string::npos) raiseUnknown(name);
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) raiseUnknown(name);
  iconv_close(cd);
  auto system = std::make_shared<System>();
  system->iconvName = name;
  return CodePage(name, std::move(system));
}

void CodePage::appendUtf8(std::string_view bytes, std::string& out) const {
  if (!system_) return append1252(bytes, out);
  // A converter of its own per call: an iconv descriptor holds state and must not be
  // shared between threads.
  iconv_t cd = iconv_open("UTF-8", system_->iconvName.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) raiseUnknown(system_->iconvName);
  std::size_t used = out.size();
  // Most code pages need at most three bytes of UTF-8 a byte; more room is made on E2BIG.
  out.resize(used + bytes.size() * 3 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  auto room = [&](std::size_t need) {
    if (out.size() - used < need) out.resize(out.size() * 2 + need);
  };
  bool flushing = false;
  while (true) {
    char* o = out.data() + used;
    std::size_t outLeft = out.size() - used;
    const std::size_t r = flushing ? iconv(cd, nullptr, nullptr, &o, &outLeft)
                                   : iconv(cd, &in, &inLeft, &o, &outLeft);
    used = static_cast<std::size_t>(o - out.data());
    if (r != static_cast<std::size_t>(-1)) {
      if (flushing) break;
      flushing = true;  // the end of the input: let a stateful code page close its shifts
      continue;
    }
    if (errno == E2BIG) {
      room(64);
      continue;
    }
    if (flushing) break;
    // EILSEQ or EINVAL (a sequence cut off by the end): one byte becomes U+FFFD and the
    // converter starts afresh after it.
    room(kReplacement.size());
    std::memcpy(out.data() + used, kReplacement.data(), kReplacement.size());
    used += kReplacement.size();
    if (inLeft > 0) {
      ++in;
      --inLeft;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  out.resize(used);
}

#endif

CodePage CodePage::windows1252() { return CodePage("windows-1252", nullptr); }

CodePage::CodePage(std::string name, std::shared_ptr<System> system)
    : name_(std::move(name)), system_(std::move(system)) {}
CodePage::CodePage(const CodePage&) = default;
CodePage& CodePage::operator=(const CodePage&) = default;
CodePage::~CodePage() = default;

std::string CodePage::toUtf8(std::string_view bytes) const {
  std::string out;
  appendUtf8(bytes, out);
  return out;
}

}  // namespace qm
