#include "platform/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/text.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

bool entryExists(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Listing of one folder: lowercased name to the name on disk. Kept while the folder's
// modification time stays the same, so that a project whose names are all cased
// differently from the disk reads each folder once.
struct Listing {
  struct timespec mtime {};
  std::unordered_map<std::u16string, std::string> byLowerName;
};

std::map<std::string, Listing>& listingCache() {
  static std::map<std::string, Listing> cache;
  return cache;
}

const Listing* folderListing(const fs::path& folder) {
  struct stat st;
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  auto& cache = listingCache();
  auto it = cache.find(dir.native());
  if (it != cache.end() && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
      it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
    return &it->second;
  Listing listing;
  listing.mtime = st.st_mtim;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
    std::string name = d->path().filename().native();
    std::u16string key = toLower(fromUtf8(name));
    auto [pos, inserted] = listing.byLowerName.emplace(key, name);
    // Several names differing only in case: the first in byte order wins, every time.
    if (!inserted && name < pos->second) pos->second = name;
  }
  if (ec) return nullptr;
  if (cache.size() > 4096) cache.clear();
  auto& slot = cache[dir.native()];
  slot = std::move(listing);
  return &slot;
}

// Walks the components of `p`, replacing each one that does not exist by a name of the
// same folder that matches it without regard to case. Returns nullopt when a component
// has no match at all.
std::optional<fs::path> resolveComponents(const fs::path& p) {
  fs::path current;
  bool first = true;
  for (const auto& part : p) {
    if (first && p.has_root_directory() && part == p.root_path()) {
      current = part;
      first = false;
      continue;
    }
    first = false;
    if (part.empty()) continue;  // a trailing separator
    fs::path candidate = current / part;
    if (part == "." || part == ".." || entryExists(candidate)) {
      current = std::move(candidate);
      continue;
    }
    const Listing* listing = folderListing(current);
    if (!listing) return std::nullopt;
    auto it = listing->byLowerName.find(toLower(fromUtf8(part.native())));
    if (it == listing->byLowerName.end()) return std::nullopt;
    current /= it->second;
  }
  return current;
}

bool hasWildcard(std::u16string_view s) {
  return s.find_first_of(u"*?") != std::u16string_view::npos;
}

// Windows-style wildcard match without regard to case; "*.*" matches every name.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view name) {
  if (pattern == u"*.*") return true;
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || toLowerChar(pattern[p]) == toLowerChar(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool isOrdinaryFile(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

NativeString nativeString(std::u16string_view path) {
  // In UTF-8 the byte of "\\" stands for that character alone.
  std::string text = toUtf8(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

fs::path nativePath(std::u16string_view path) { return fs::path(nativeString(path)); }

std::u16string pathText(const fs::path& path) { return fromUtf8(path.native()); }

fs::path resolveExisting(std::u16string_view path) {
  fs::path p = nativePath(path);
  if (p.empty() || entryExists(p)) return p;
  if (auto resolved = resolveComponents(p)) return *resolved;
  return p;
}

fs::path resolveForWriting(std::u16string_view path) {
  fs::path p = nativePath(path);
  if (p.empty() || !p.has_filename() || entryExists(p)) return p;
  fs::path parent = p.parent_path();
  if (parent.empty() || entryExists(parent)) return p;
  if (auto resolved = resolveComponents(parent)) return *resolved / p.filename();
  return p;
}

bool findsOrdinaryFile(std::u16string_view pattern) noexcept {
  try {
    if (pattern.empty()) return false;
    const char16_t last = pattern.back();
    const bool searchFolder = last == u'\\' || last == u'/';
    size_t cut = pattern.find_last_of(u"\\/");
    std::u16string_view namePart =
        searchFolder ? std::u16string_view(u"*")
                     : (cut == std::u16string_view::npos ? pattern : pattern.substr(cut + 1));
    if (!searchFolder && !hasWildcard(namePart)) {
      // A name found as it is needs no lookup without regard to case.
      struct stat st;
      if (::stat(nativeString(pattern).c_str(), &st) == 0) return S_ISREG(st.st_mode);
      return isOrdinaryFile(resolveExisting(pattern));
    }
    std::u16string_view folderPart =
        cut == std::u16string_view::npos ? std::u16string_view() : pattern.substr(0, cut + 1);
    if (hasWildcard(folderPart)) return false;  // wildcards only match in the last name
    fs::path folder = folderPart.empty() ? fs::path(".") : resolveExisting(folderPart);
    std::error_code ec;
    for (fs::directory_iterator d(folder, ec), end; !ec && d != end; d.increment(ec)) {
      std::u16string name = fromUtf8(d->path().filename().native());
      if (wildcardMatch(namePart, name) && isOrdinaryFile(d->path())) return true;
    }
    return false;
  } catch (...) {
    return false;
  }
}

std::optional<FileId> fileIdentity(const fs::path& native) noexcept {
  return fileIdentity(native.c_str());
}

std::optional<FileId> fileIdentity(const fs::path::value_type* native) noexcept {
  struct stat st;
  if (native[0] == '\0' || ::stat(native, &st) != 0) return std::nullopt;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

void clearLookupCache() noexcept { listingCache().clear(); }

}  // namespace qm
