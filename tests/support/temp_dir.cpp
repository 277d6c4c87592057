/*
 * Gives a test its own folder on disk and removes it with its contents when the object is
 * destroyed. The constructor settles the path, which the naming and writing methods build on; the
 * free functions read a file back whole and assemble expected text.
 */
#include "support/temp_dir.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/text.h"

namespace qm::test {

TempDir::TempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    // The mask keeps 48 bits, at most 12 hex digits, so the name takes 15 + 12 characters and a
    // terminator: 28 of the 32 bytes.
    std::snprintf(name, sizeof name, "quillmark-test-%012llx",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    std::error_code ec;
    // False for a name that already exists, so a clash leads to another try, not a shared folder.
    if (std::filesystem::create_directory(base / name, ec) && !ec) {
      // Native separators throughout, so that the tool's path parts split as on the system.
      path_ = (base / name).make_preferred();
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder in " + base.string());
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken write permission away. The error_code forms keep the destructor from
  // throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::text(std::string_view name) const {
  return (name.empty() ? path_ : (path_ / name).make_preferred()).u16string();
}

std::u16string TempDir::write(std::string_view name, std::string_view bytes) const {
  std::filesystem::path p = (path_ / name).make_preferred();
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.u16string();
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
