// splitPath on arbitrary text with every part.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "project/path_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string path(size / 2, u'\0');
  for (size_t i = 0; i < path.size(); ++i)
    path[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  std::u16string parts[4];
  for (int part = 0; part < 4; ++part) {
    try {
      parts[part] = qm::splitPath(path, part);
    } catch (const qm::Error& e) {
      if (e.number() != qm::err::Overflow || path.size() <= 32767) std::abort();
      return 0;
    }
  }
  // Drive, folder, base name and extension are pieces of the path, in that order, and
  // never longer than it.
  size_t total = 0;
  for (const auto& p : parts) total += p.size();
  if (total > path.size()) std::abort();
  if (path.compare(0, parts[0].size(), parts[0]) != 0) std::abort();
  if (path.compare(parts[0].size(), parts[1].size(), parts[1]) != 0) std::abort();
  return 0;
}
