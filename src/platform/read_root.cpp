#include "platform/read_root.h"

#include <system_error>

#include "platform/error.h"
#include "platform/paths.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// The real path of `path`: the names found as a read finds them, every link on the way
// resolved, and what does not exist (yet) taken as written, without "." and "..".
fs::path realPathOf(std::u16string_view path) {
  std::error_code ec;
  fs::path found = resolveExisting(path);
  fs::path real = fs::weakly_canonical(fs::absolute(found, ec), ec);
  if (ec) real = fs::absolute(found, ec).lexically_normal();
  return real;
}

fs::path::string_type comparable(fs::path::string_type s) {
#ifdef _WIN32
  // The file system finds names in any letter case.
  for (auto& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
#endif
  return s;
}

// "\\.\PIPE\x", "\\?\C:\x", "\??\x" and their forms with "/": the system's device and
// object names, never a project's file.
bool isDevicePath(std::u16string_view path) {
  if (path.size() < 4) return false;
  const auto sep = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (sep(path[0]) && sep(path[1]) && (path[2] == u'.' || path[2] == u'?') && sep(path[3]))
    return true;
  return sep(path[0]) && path[1] == u'?' && path[2] == u'?' && sep(path[3]);
}

bool holdsVersionControl(const fs::path& folder) {
  std::error_code ec;
  for (const char* name : {".git", ".hg", ".svn"})
    if (fs::exists(folder / name, ec)) return true;
  return false;
}

}  // namespace

ReadRoot ReadRoot::at(std::u16string_view folder) {
  std::error_code ec;
  const fs::path real = fs::canonical(fs::absolute(resolveExisting(folder), ec), ec);
  if (ec || !fs::is_directory(real, ec))
    throw Error(err::PathNotFound,
                u"the root folder " + std::u16string(folder) + u" is not there or is not a folder");
  ReadRoot root;
  root.real_ = comparable(real.native());
  const auto last = root.real_.back();
  if (last != fs::path::preferred_separator && last != '/') root.real_ += fs::path::preferred_separator;
  return root;
}

ReadRoot ReadRoot::forInput(std::u16string_view input, std::u16string_view given) {
  if (!given.empty()) return at(given);
  std::error_code ec;
  fs::path folder = fs::absolute(resolveExisting(input), ec).lexically_normal().parent_path();
  for (;;) {
    if (holdsVersionControl(folder)) return at(pathText(folder));
    fs::path up = folder.parent_path();
    if (up.empty() || up == folder) return {};
    folder = std::move(up);
  }
}

std::u16string ReadRoot::refusal(std::u16string_view path) const {
  if (path.find(u'\0') != std::u16string_view::npos) return u"the path holds a NUL character";
  if (isDevicePath(path)) return u"not an ordinary file (a device path)";
  if (!limited()) return {};
  const fs::path::string_type real = comparable(realPathOf(path).native());
  // The root itself is a folder, never a file to read.
  if (real.size() > real_.size() && real.compare(0, real_.size(), real_) == 0) return {};
  return std::u16string(kOutsideRoot);
}

}  // namespace qm
