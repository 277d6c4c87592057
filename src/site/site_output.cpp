#include "site/site_output.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/error.h"
#include "platform/file_names.h"
#include "platform/input_guard.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/text_file.h"

namespace qm::site {

namespace fs = std::filesystem;

namespace {

// Written by finish() and then renamed to the manifest; a leftover is an interrupted
// finish of ours.
constexpr std::string_view kManifestPart = "assets/manifest.txt.part";
// What a file's name ends in while its bytes are written.
constexpr std::string_view kPartSuffix = ".part";

#ifdef _WIN32
constexpr char16_t kSeparator = u'\\';
#else
constexpr char16_t kSeparator = u'/';
#endif

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }


// A path this site writes: relative, "/"-separated, every part a plain name.
bool isPlainRelative(std::string_view p) {
  if (p.empty() || p.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
    return false;
  for (size_t i = 0;;) {
    const size_t j = std::min(p.find('/', i), p.size());
    const std::string_view part = p.substr(i, j - i);
    if (part.empty() || part == "." || part == "..") return false;
    if (j == p.size()) return true;
    i = j + 1;
  }
}

// The manifest and its temporary twin are the site's own; no page may take their place.
bool isOwnName(std::string_view p) {
  const std::string lower = lowerAscii(p);
  return lower == SiteOutput::kManifestPath || lower == kManifestPart;
}

int errnoOf(const std::error_code& ec) {
  const std::error_condition c = ec.default_error_condition();
  return c.category() == std::generic_category() ? c.value() : EIO;
}

// Writes a file through a name of its own beside it (`part`, which must not be there):
// the bytes from `make` go there, and the file takes its name `path` only once they are
// all written, so that no one ever finds it cut short, and a link or a file of several
// names at `path` is replaced, never written through.
void writeThrough(const std::u16string& part, const std::u16string& path, const InputGuard& inputs,
                  const std::function<void(const SiteOutput::Piece&)>& make) {
  {
    TextWriter out(part, inputs);
    make([&](std::string_view piece) { out.writeBytes(piece); });
    out.close();
  }
  std::error_code ec;
  fs::rename(nativePath(part), nativePath(path), ec);
  if (ec) raiseFileError(errnoOf(ec), path);
}

std::string manifestText(const std::set<std::string>& paths) {
  std::string text(SiteOutput::kManifestMarker);
  text += '\n';
  for (const auto& p : paths) {
    text += p;
    text += '\n';
  }
  return text;
}

// The paths an earlier site's manifest lists, or nothing when the folder holds no such
// manifest. A line that is not a plain relative path (a manifest edited by hand) is
// passed over: it must never make the tool touch a file elsewhere.
std::optional<std::set<std::string>> readManifest(const std::u16string& path) {
  std::error_code ec;
  if (fs::symlink_status(nativePath(path), ec).type() != fs::file_type::regular)
    return std::nullopt;
  TextReader in(path);
  std::string_view line;
  if (!in.readLineBytes(line) || line != SiteOutput::kManifestMarker) return std::nullopt;
  std::set<std::string> paths;
  while (in.readLineBytes(line))
    if (isPlainRelative(line) && !isOwnName(line)) paths.emplace(line);
  return paths;
}

// True when the folder holds anything but folders, at any depth; links are not followed.
// A folder that cannot be read might hold anything, and counts as holding files.
bool holdsFiles(const fs::path& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->symlink_status(ec).type() != fs::file_type::directory) return true;
  }
  return static_cast<bool>(ec);
}

std::string_view parentOf(std::string_view relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : relative.substr(0, slash);
}

}  // namespace

std::string memberPagePath(std::string_view path) {
  bool outside = !path.empty() && isSeparator(path.front());
  std::vector<std::string> parts;
  for (size_t i = 0; i <= path.size();) {
    size_t j = i;
    while (j < path.size() && !isSeparator(path[j])) ++j;
    std::string_view part = path.substr(i, j - i);
    if (i == 0 && part.size() >= 2 && isAsciiLetter(part[0]) && part[1] == ':') {
      // "C:\Lib" and the drive-relative "C:Lib" both keep the letter as a folder.
      outside = true;
      parts.emplace_back(part.substr(0, 1));
      part.remove_prefix(2);
    }
    if (part == "..")
      outside = true;
    else if (!part.empty() && part != ".")
      parts.push_back(portableFileName(part));
    i = j + 1;
  }
  if (!outside && parts.size() > 1 && lowerAscii(parts.front()) == "_outside") parts.front() += '_';
  if (parts.empty()) parts.emplace_back("_");

  std::string out = outside ? "_outside/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  out += ".html";
  return out;
}

PagePaths::PagePaths()
    : paths_({.fold = lowerAscii,
              .numbered =
                  [](std::string_view path, long long n) {
                    std::string_view stem = path, suffix;
                    if (lowerAscii(path).ends_with(".html")) {
                      stem.remove_suffix(5);
                      suffix = path.substr(path.size() - 5);
                    }
                    return std::string(stem) + '-' + std::to_string(n) + std::string(suffix);
                  },
              .keys = {}}) {}

SiteOutput::SiteOutput(std::u16string folder, const InputGuard& inputs)
    : folder_(std::move(folder)), inputs_(inputs) {
  const fs::path native = nativePath(folder_);
  std::error_code ec;
  const fs::file_status status = fs::status(native, ec);
  if (status.type() == fs::file_type::not_found) {
    fs::create_directories(native, ec);
    if (ec) raiseFileError(errnoOf(ec), folder_);
  } else if (ec) {
    raiseFileError(errnoOf(ec), folder_);
  } else if (!fs::is_directory(status)) {
    throw Error(err::PathFileAccess, u"The output folder is a file, not a folder: " + folder_);
  } else if (auto earlier = readManifest(pathOf(kManifestPath))) {
    listed_ = std::move(*earlier);
    for (const auto& p : listed_) listedKeys_.insert(lowerAscii(p));
  } else if (holdsFiles(native)) {
    throw Error(err::PathFileAccess,
                u"The output folder holds files that are not a site written by Source "
                u"Quillmark; choose an empty folder or an earlier site: " +
                    folder_);
  }
  root_ = fs::canonical(native, ec);
  if (ec) raiseFileError(errnoOf(ec), folder_);
}

SiteOutput::~SiteOutput() { closeJournal(); }

std::u16string SiteOutput::pathOf(std::string_view relative) const {
  std::u16string out = folder_;
  if (!out.empty() && out.back() != u'/' && out.back() != u'\\') out += kSeparator;
  std::u16string rel = fromUtf8(relative);
#ifdef _WIN32
  for (char16_t& c : rel)
    if (c == u'/') c = u'\\';
#endif
  return out + rel;
}

bool SiteOutput::insideFolder(const fs::path& canonical) const {
  const fs::path rel = canonical.lexically_relative(root_);
  return !rel.empty() && *rel.begin() != "..";
}

void SiteOutput::makeFolders(std::string_view relativeFolder) {
  if (relativeFolder.empty() || checkedFolders_.count(std::string(relativeFolder))) return;
  for (size_t i = 0; i <= relativeFolder.size();) {
    const size_t j = std::min(relativeFolder.find('/', i), relativeFolder.size());
    const std::string sofar(relativeFolder.substr(0, j));
    i = j + 1;
    if (checkedFolders_.count(sofar)) continue;
    const std::u16string text = pathOf(sofar);
    const fs::path native = nativePath(text);
    std::error_code ec;
    const fs::file_status status = fs::status(native, ec);
    if (status.type() == fs::file_type::not_found) {
      fs::create_directory(native, ec);
      if (ec) raiseFileError(errnoOf(ec), text);
    } else if (ec) {
      raiseFileError(errnoOf(ec), text);
    } else if (!fs::is_directory(status)) {
      throw Error(err::PathNotFound,
                  u"Path not found: " + text + u" is a file where the site needs a folder");
    }
    // A link in an earlier site (or one put there since) must not carry writes elsewhere.
    const fs::path canonical = fs::canonical(native, ec);
    if (ec) raiseFileError(errnoOf(ec), text);
    if (!insideFolder(canonical))
      throw Error(err::PermissionDenied, u"Permission denied: " + text +
                                             u" leads outside the output folder and is not "
                                             u"written into");
    checkedFolders_.insert(sofar);
  }
}

void SiteOutput::replaceManifest(std::string_view bytes) {
  makeFolders(parentOf(kManifestPath));
  const std::u16string part = pathOf(kManifestPart);
  const fs::path partNative = nativePath(part);
  std::error_code ec;
  // Removed rather than opened, so that a link left there is never written through.
  fs::remove(partNative, ec);
  writeThrough(part, pathOf(kManifestPath), inputs_,
               [&](const Piece& piece) { piece(bytes); });
}

void SiteOutput::startJournal() {
  const std::string text = manifestText(listed_);
  replaceManifest(text);
  const std::u16string path = pathOf(kManifestPath);
  journal_ = native::openOrdinary(nativeString(path), native::Access::Replace, path);
  // The file is opened at its start; writing its own bytes again brings the position to
  // its end without changing it for a moment.
  native::writeAll(journal_, text.data(), text.size(), path);
}

void SiteOutput::appendToJournal(std::string_view lines) {
  native::writeAll(journal_, lines.data(), lines.size(), pathOf(kManifestPath));
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t end = lines.find('\n', at);
    const std::string_view relative = lines.substr(at, end - at);
    listed_.emplace(relative);
    listedKeys_.insert(lowerAscii(relative));
    at = end + 1;
  }
}

void SiteOutput::closeJournal() noexcept { native::closeQuietly(journal_); }

void SiteOutput::write(std::string_view relative, std::string_view bytes, Again again) {
  write(relative, [&](const Piece& piece) { piece(bytes); }, again);
}

void SiteOutput::write(std::string_view relative, const std::function<void(const Piece&)>& make,
                       Again again) {
  if (!isPlainRelative(relative) || isOwnName(relative) || lowerAscii(relative).ends_with(kPartSuffix))
    throw Error(err::BadFileName, u"Bad file name or number: \"" + fromUtf8(relative) +
                                      u"\" is not a path inside the output folder");
  const std::string key = lowerAscii(relative);
  const std::u16string path = pathOf(relative);
  const std::string part = std::string(relative) + std::string(kPartSuffix);
  const std::u16string partPath = pathOf(part);
  const fs::path partNative = nativePath(partPath);
  // Asked before the lock is taken, so that threads writing side by side wait on each
  // other only for the lists; makeFolders below still refuses a way that leads outside.
  const fs::path native = nativePath(path);
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(native, ec);
  bool there = fs::exists(status);
  const bool partThere = fs::exists(fs::symlink_status(partNative, ec));
  {
    std::lock_guard lock(mutex_);
    if (written_.count(key) && again == Again::Refused)
      throw Error(err::InvalidProcedureCall,
                  u"Invalid procedure call or argument: " + path + u" is written twice in one run");
    if (journal_ == native::kClosed) startJournal();
    makeFolders(parentOf(relative));

    const auto refuseOthers = [&](bool found, const std::string& k, const std::u16string& p) {
      if (found && !listedKeys_.count(k))
        throw Error(err::PermissionDenied, u"Permission denied: " + p +
                                               u" was not written by Source Quillmark and is not "
                                               u"written over");
    };
    refuseOthers(there, key, path);
    refuseOthers(partThere, lowerAscii(part), partPath);
    if (there && fs::is_symlink(status)) {
      // A link of the earlier site is replaced by a file, never written through.
      fs::remove(native, ec);
      if (ec) raiseFileError(errnoOf(ec), path);
      there = false;
    }
    // Listed before the file is made, so that a run stopped now leaves it on the list,
    // and so is the name its bytes are written under first.
    // Both in one write, as every thread that writes a page waits for this one.
    std::string lines;
    for (const std::string_view name : {relative, std::string_view(part)})
      if (!listed_.count(std::string(name))) (lines += name) += '\n';
    if (!lines.empty()) appendToJournal(lines);
    // Taken before the bytes go out, so that no other thread writes the same path.
    written_.insert_or_assign(key, std::string(relative));
  }

  try {
    if (there && inputs_.isProtected(native))
      throw Error(err::PermissionDenied, u"Permission denied: " + pathText(native) +
                                             u" is an input of the project and is not written over");
    // A run stopped half way (a full disk, Ctrl+C) never leaves a page cut short. A part
    // left by a run that stopped is removed only when there: a removal locks the folder
    // for everyone else, even for a name that is not there.
    if (partThere) fs::remove(partNative, ec);
    writeThrough(partPath, path, inputs_, make);
  } catch (...) {
    // Not written: finish() treats the file as any the run did not write, and what went
    // out of its bytes goes.
    fs::remove(partNative, ec);
    std::lock_guard lock(mutex_);
    written_.erase(key);
    throw;
  }
}

bool SiteOutput::removeStale(std::string_view relative) {
  const fs::path native = nativePath(pathOf(relative));
  std::error_code ec;
  // Asked first, as most of what a run finds stale (the names pages are written under
  // before they take their own) is gone: one look then tells so.
  const fs::file_status status = fs::symlink_status(native, ec);
  if (status.type() != fs::file_type::regular && status.type() != fs::file_type::symlink)
    return true;  // gone, or a folder or device put there since: not ours to touch
  const fs::path canonicalParent = fs::canonical(native.parent_path(), ec);
  // A folder that is gone holds nothing of ours; one that leads elsewhere is not ours.
  if (ec || !insideFolder(canonicalParent)) return true;
  if (status.type() == fs::file_type::regular && inputs_.isProtected(native)) return true;
  if (!fs::remove(native, ec) || ec) return false;

  // The folders this leaves empty go too; remove() refuses one that still holds anything.
  for (std::string_view folder = parentOf(relative); !folder.empty(); folder = parentOf(folder)) {
    const fs::path dir = nativePath(pathOf(folder));
    if (fs::symlink_status(dir, ec).type() != fs::file_type::directory) break;
    if (!fs::remove(dir, ec) || ec) break;
    checkedFolders_.erase(std::string(folder));
  }
  return true;
}

void SiteOutput::finish() {
  closeJournal();
  // Stale files go first, while the manifest on disk still lists them: a run stopped
  // during the removal is finished by the next one.
  std::set<std::string> now;
  for (const auto& [key, path] : written_) now.insert(path);
  for (const auto& path : listed_) {
    if (now.count(path)) continue;
    // The name a page written in this run went out under took the page's name: gone.
    if (std::string_view(path).ends_with(kPartSuffix) &&
        now.count(path.substr(0, path.size() - kPartSuffix.size())))
      continue;
    const auto again = written_.find(lowerAscii(path));
    if (again != written_.end()) {
      // The same page in another letter case: where the system ignores case, it is the
      // file just written.
      const auto old = fileIdentity(nativePath(pathOf(path)));
      const auto fresh = fileIdentity(nativePath(pathOf(again->second)));
      if (!old || (fresh && *old == *fresh)) continue;
    }
    if (!removeStale(path)) now.insert(path);
  }
  replaceManifest(manifestText(now));
  listed_ = now;
  listedKeys_.clear();
  for (const auto& p : listed_) listedKeys_.insert(lowerAscii(p));
}

}  // namespace qm::site
