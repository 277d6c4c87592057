#pragma once
// mkdtemp for the test support on Windows, whose C library has none: replaces the final
// "XXXXXX" of the UTF-8 pattern and creates the folder, retrying on a name already taken.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

inline char* mkdtemp(char* pattern) {
  const std::size_t n = std::strlen(pattern);
  if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = n - 6; i < n; ++i) pattern[i] = kLetters[random() % 36];
    std::error_code ec;
    const std::filesystem::path folder(
        std::u8string(reinterpret_cast<const char8_t*>(pattern), n));
    if (std::filesystem::create_directory(folder, ec)) return pattern;
    if (ec) {
      errno = EACCES;
      return nullptr;
    }
  }
  errno = EEXIST;
  return nullptr;
}
