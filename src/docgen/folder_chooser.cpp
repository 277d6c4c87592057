#include "docgen/folder_chooser.h"

#include <cmath>
#include <limits>

namespace qm {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The number that the text reads as: blanks around it, an optional sign, digits with an
// optional fraction (rounded half to even, as a special-folder number is whole). Nothing
// when the text is not a number or does not fit an int.
std::optional<int> readsAsNumber(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  text = text.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  double value = 0;
  size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) value = value * 10 + (text[i] - u'0');
  if (i < text.size() && text[i] == u'.') {
    double scale = 0.1;
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits, scale /= 10)
      value += (text[i] - u'0') * scale;
  }
  if (digits == 0 || i != text.size()) return std::nullopt;
  value = std::nearbyint(negative ? -value : value);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

FolderLocation FolderLocation::fromText(const std::u16string& text) {
  if (text.empty()) return missing();
  if (auto number = readsAsNumber(text)) return special(*number);
  return folder(text);
}

}  // namespace qm
