#include "support/temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "platform/input_guard.h"
#include "platform/text.h"

namespace qm::test {

TempDir::TempDir() {
  // The files of an earlier test are gone, and a new file may get the inode of one that
  // the guard remembers: each test starts with no protected inputs.
  clearProtectedInputs();
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::text(std::string_view name) const {
  return fromUtf8((name.empty() ? path_ : path_ / name).string());
}

std::u16string TempDir::write(std::string_view name, std::string_view bytes) const {
  std::filesystem::path p = path_ / name;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return fromUtf8(p.string());
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string joinLines(std::initializer_list<std::string_view> lines, std::string_view eol) {
  std::string out;
  for (auto l : lines) {
    out += l;
    out += eol;
  }
  return out;
}

}  // namespace qm::test
