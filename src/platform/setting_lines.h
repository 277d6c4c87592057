#pragma once
// The lines of a settings file (a project, a group): "Key=Value" a line. The readers of
// both outputs take their lines and split them here, and keep their own rules on top
// (what they trim, which keys they know).
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/line_ends.h"

namespace qm {

template <class Char>
struct Setting {
  std::basic_string_view<Char> key;    // everything before the first "=", as written
  std::basic_string_view<Char> value;  // everything after it
};

// The line split at its first "=", nothing trimmed; none for a line without one.
template <class Char>
std::optional<Setting<Char>> splitSetting(std::basic_string_view<Char> line) {
  const std::size_t eq = line.find(Char('='));
  if (eq == std::basic_string_view<Char>::npos) return std::nullopt;
  return Setting<Char>{line.substr(0, eq), line.substr(eq + 1)};
}

// The lines of a settings text held whole (decoded already), ending at CR LF, a lone LF
// or a lone CR as the text file reader's lines do; a last line without a line end counts
// too, and a line end at the very end starts no further line.
class SettingLines {
 public:
  explicit SettingLines(std::string_view text) noexcept : text_(text) {}

  // The next line without its line end; false when none is left.
  bool next(std::string_view& line) noexcept {
    if (at_ >= text_.size()) return false;
    const std::size_t end = at_ + findLineEnd(text_.data() + at_, text_.size() - at_);
    line = text_.substr(at_, end - at_);
    at_ = afterLineEnd(text_.data(), text_.size(), end);
    ++number_;
    return true;
  }
  // The number of the line next() gave last, from 1.
  std::size_t number() const noexcept { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

}  // namespace qm
