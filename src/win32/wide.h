#pragma once
// The tool's text is UTF-16 (char16_t); the Windows API's is UTF-16 too (wchar_t).
#include <string>
#include <string_view>

namespace qm::win32 {

inline const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
inline std::u16string fromWide(const wchar_t* text) {
  return text ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
}
inline std::u16string fromWide(const wchar_t* text, std::size_t size) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), size);
}

}  // namespace qm::win32
