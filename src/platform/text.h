#pragma once
// Text helpers: UTF-16 text, Windows-1252 bytes, UTF-8 for the operating system.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Windows-1252 byte to its character; the five undefined codes map to U+0081, U+008D,
// U+008F, U+0090 and U+009D so that every byte survives a round trip.
char16_t decodeWindows1252(unsigned char byte) noexcept;
std::u16string decodeWindows1252(std::string_view bytes);
// Decodes bytes and appends them to `out`.
void appendDecodedWindows1252(std::string_view bytes, std::u16string& out);
// Decodes bytes into out[0, bytes.size()).
void decodeWindows1252Into(std::string_view bytes, char16_t* out) noexcept;

// The Windows-1252 byte of a character, or -1 when the code page has none.
int encodeWindows1252(char16_t ch) noexcept;
// Encodes text and appends it to `out`; a character without a byte becomes "&#N;".
void appendWindows1252(std::u16string_view text, std::string& out);

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

// Lower and upper case of one character for the letters of Windows-1252 (ASCII, Latin-1
// and the few letters of 0x80-0x9F); other characters are returned unchanged. Each maps
// one UTF-16 unit to one, so lengths never change.
char16_t toLowerChar(char16_t ch) noexcept;
char16_t toUpperChar(char16_t ch) noexcept;
std::u16string toLower(std::u16string_view text);
// The same for the character of a Windows-1252 byte, as its byte.
char lowerWindows1252(char byte) noexcept;
std::u16string toUpper(std::u16string_view text);
// ASCII lower case of UTF-8 or other bytes: names of files, pages and code pages compared
// without regard to case.
std::string lowerAscii(std::string_view text);

// Decimal text of a number.
std::u16string decimal(long long value);

}  // namespace qm
