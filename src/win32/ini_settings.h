#pragma once
// The window's settings in the INI file the Qt window keeps too, so that both windows
// share the recent projects, the code page and the output folders. The subset of that
// format for texts and text lists: "[section]" headers, "key=value" lines, values escaped
// with backslashes ("\\", "\"", "\t", "\xHHHH"), quoted where they hold ",", ";" or "=" or
// begin or end with a space, a list as values separated by ", ", "@Invalid()" for an empty
// list, and a text that begins with "@" written with one more. Keys the window does not set
// (the Qt window's geometry, say) are kept as they were read.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "window/window_logic.h"

namespace qm::win32 {

// One value as the file writes it, and back. `isList` tells a list of one from a text.
std::string iniEscaped(std::u16string_view text);
std::string iniEscapedList(const std::vector<std::u16string>& values);
std::vector<std::u16string> iniUnescaped(std::string_view raw, bool* isList = nullptr);

class IniSettings final : public window::Settings {
 public:
  IniSettings() = default;
  // Reads the file; a missing or unreadable one holds no settings.
  explicit IniSettings(std::filesystem::path file);

  // The file's text, and settings from such a text.
  static IniSettings fromText(std::string_view text);
  std::string toText(std::string_view eol = "\n") const;

  // Keys are "section/name"; a name without a section lies in [General].
  std::u16string text(const std::u16string& key) const override;
  void setText(const std::u16string& key, const std::u16string& value) override;
  std::vector<std::u16string> list(const std::u16string& key) const override;
  void setList(const std::u16string& key, const std::vector<std::u16string>& values) override;
  // Writes the file (its folder made when missing) through a temporary file beside it.
  bool save() override;

  const std::filesystem::path& file() const { return file_; }

 private:
  const std::string* raw(const std::u16string& key) const;
  void setRaw(const std::u16string& key, std::string value);

  std::filesystem::path file_;
  // Section, then key, then the value as the file holds it.
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace qm::win32
