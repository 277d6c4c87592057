#pragma once
// A temporary folder per test, removed afterwards, with helpers to write fixture files.
#include <filesystem>
#include <string>
#include <string_view>

namespace qm::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Native path of a name inside the folder.
  std::filesystem::path file(std::string_view name) const { return path_ / name; }
  // The same as the tool's text (UTF-16).
  std::u16string text(std::string_view name = {}) const;
  // Writes bytes as they are; returns the file's path as the tool's text.
  std::u16string write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The bytes of a file.
std::string readBytes(const std::filesystem::path& path);
// Joins lines, each followed by `eol`.
std::string joinLines(std::initializer_list<std::string_view> lines, std::string_view eol = "\r\n");

}  // namespace qm::test
