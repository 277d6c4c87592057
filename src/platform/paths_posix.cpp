#include "platform/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <mutex>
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

// Listing of one folder: lowercased name to the name on disk. Kept while the folder
// is the same one and its modification time stays the same, so that a project whose
// names are all cased differently from the disk reads each folder once.
struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  struct timespec mtime {};
  std::unordered_map<std::u16string, std::string> byLowerName;

  bool lists(const struct stat& st) const noexcept {
    return device == st.st_dev && inode == st.st_ino && mtime.tv_sec == st.st_mtim.tv_sec &&
           mtime.tv_nsec == st.st_mtim.tv_nsec;
  }
};

// The listings of the folders looked up in so far, by path. Every thread that reads a
// file may look a name up, so the cache is only reached under its lock.
struct ListingCache {
  std::mutex mutex;
  std::map<std::string, Listing> byFolder;
};

ListingCache& listingCache() {
  static ListingCache cache;
  return cache;
}

// The name in `folder` that matches `name` without regard to case, from the folder's
// listing as it is now: the cached one while it holds, else a new one, read without the
// lock so that other lookups go on meanwhile.
std::optional<std::string> matchInFolder(const fs::path& folder, const fs::path& name) {
  struct stat st;
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  const std::u16string key = toLower(fromUtf8(name.native()));
  const auto match = [&key](const Listing& listing) -> std::optional<std::string> {
    auto it = listing.byLowerName.find(key);
    if (it == listing.byLowerName.end()) return std::nullopt;
    return it->second;
  };
  ListingCache& cache = listingCache();
  {
    std::lock_guard lock(cache.mutex);
    auto it = cache.byFolder.find(dir.native());
    if (it != cache.byFolder.end() && it->second.lists(st)) return match(it->second);
  }
  Listing listing;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.mtime = st.st_mtim;
  std::error_code ec;
  for (fs::directory_iterator d(dir, ec), end; !ec && d != end; d.increment(ec)) {
    std::string entry = d->path().filename().native();
    std::u16string lower = toLower(fromUtf8(entry));
    auto [pos, inserted] = listing.byLowerName.emplace(std::move(lower), entry);
    // Several names differing only in case: the first in byte order wins, every time.
    if (!inserted && entry < pos->second) pos->second = std::move(entry);
  }
  if (ec) return std::nullopt;
  std::optional<std::string> found = match(listing);
  std::lock_guard lock(cache.mutex);
  if (cache.byFolder.size() > 4096) cache.byFolder.clear();
  cache.byFolder.insert_or_assign(dir.native(), std::move(listing));
  return found;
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
    const std::optional<std::string> onDisk = matchInFolder(current, part);
    if (!onDisk) return std::nullopt;
    current /= *onDisk;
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

}  // namespace qm
