#include "platform/file_names.h"

#include <cstdint>
#include <cstdio>

#include "platform/text.h"

namespace qm {

namespace {

// Windows opens the device for these names whatever the extension ("nul.txt"), and it
// ignores blanks before the extension ("CON .bas").
bool isDeviceName(std::string_view name) {
  std::string base = lowerAscii(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "con" || base == "prn" || base == "aux" || base == "nul") return true;
  return base.size() == 4 && (base.starts_with("com") || base.starts_with("lpt")) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

std::string portableFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 0x20 || u == 0x7F || std::string_view("<>:\"/\\|?*#%&").find(c) != std::string_view::npos;
    out += bad ? '_' : c;
  }
  // Windows drops trailing dots and blanks, so "a." and "a" would be one file.
  for (std::size_t i = out.size(); i > 0 && (out[i - 1] == '.' || out[i - 1] == ' '); --i)
    out[i - 1] = '_';
  if (isDeviceName(out)) out.insert(out.begin(), '_');
  return withinNameLimit(std::move(out), name);
}

std::string withinNameLimit(std::string name, std::string_view whole) {
  constexpr std::size_t kLongest = 200;
  if (name.size() <= kLongest) return name;
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : whole) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  std::size_t cut = kLongest - 9;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // within a letter
  char hex[10];
  std::snprintf(hex, sizeof hex, "~%08x", hash);
  name.resize(cut);
  name += hex;
  return name;
}

}  // namespace qm
