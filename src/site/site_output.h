#pragma once
// The site's output folder: where each page goes, and the promise that a run writes only
// inside the folder and never over a file it did not write.
//
// The folder must be missing, empty (folders at most, no files), or a site this tool
// wrote before: assets/manifest.txt says so and lists every file the site holds. Anything
// else is refused before anything is written. A run into an earlier site writes its files
// over the old ones and, at the end, removes the files of the old manifest that it did
// not write again (the pages of members that are gone), and the folders that leaves
// empty; files the tool did not write are never touched.
//
// The manifest stays true while a run is under way, so that a run that stops half way
// (an error, a crash, Ctrl+C) leaves a folder the next run accepts and can clean up:
// before the first file of the run is written, the manifest is replaced (through a
// temporary name and a rename) by one that lists the earlier site's files, and each file
// the run adds is appended to it before the file is made. finish() removes what is gone
// and only then writes the final list, again through a temporary name and a rename.
// Paths in the manifest are compared without regard to ASCII letter case, as the site
// must work on systems that ignore it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/unique_names.h"

namespace qm {
class InputGuard;
}

namespace qm::site {

// The relative path (UTF-8, "/"-separated, below files/) of a member's page, from the
// member's path relative to the project's folder ("Forms\Main.frm" ->
// "Forms/Main.frm.html"). A path with "..", a drive letter or a leading "\" or "/" maps
// below "_outside/" with those parts left out ("..\Shared\Util.bas" ->
// "_outside/Shared/Util.bas.html", "C:\Lib\X.bas" -> "_outside/C/Lib/X.bas.html");
// "." parts are dropped; characters that a file name cannot carry on Windows become "_",
// names such as CON or NUL get a "_" before them and trailing dots and blanks become "_".
// A member inside the project whose first folder is itself called "_outside" (in any
// case) goes below "_outside_/" instead, so that only members outside the project's
// folder are ever placed below "_outside/". The result never leaves the folder.
// Uniqueness is the caller's (PagePaths below).
std::string memberPagePath(std::string_view relativeOrAbsolutePath);

// Page paths taken in one run, compared without regard to ASCII letter case; a second
// path of the same name gets "-2", "-3", ... before ".html".
class PagePaths {
 public:
  PagePaths();
  std::string claim(const std::string& path) { return paths_.claim(path); }

 private:
  UniqueNames<std::string> paths_;
};

class SiteOutput {
 public:
  // The first line of assets/manifest.txt.
  static constexpr std::string_view kManifestMarker = "Source Quillmark site manifest 1";
  static constexpr std::string_view kManifestPath = "assets/manifest.txt";

  // Checks the folder (absolute, the tool's text) and creates it with its parents when
  // missing. Raises qm::Error with a message naming the folder when it is a file, holds
  // files and no manifest of a site, or cannot be created. No file of `inputs`, which
  // outlives the output, is written over or removed.
  SiteOutput(std::u16string folder, const InputGuard& inputs);
  // Without finish() (the run failed or was given up) the manifest on disk still lists
  // every file that may be there, and the next run cleans up.
  ~SiteOutput();
  SiteOutput(const SiteOutput&) = delete;
  SiteOutput& operator=(const SiteOutput&) = delete;

  // Whether write() may write a path this run has written already.
  enum class Again { Refused, Allowed };

  // Writes a file of the site at `relative` (UTF-8, "/"-separated), creating its folders.
  // Raises qm::Error, without writing, when the path is absolute or has "..", ".", an
  // empty part, a backslash, a colon or a NUL; when it is the manifest or ends in ".part"
  // (the names files are written under before they take their own); when a folder on
  // the way leads outside the folder (a symbolic link); when it is an input of the
  // project; when a file is there that the earlier site did not list; when the same path
  // was written before in this run, unless `again` allows it (a page made over); or when
  // the system fails. Several threads may write at once, each to paths of its own: the
  // folder's lists are kept under a lock, the bytes are written outside it.
  void write(std::string_view relative, std::string_view bytes, Again again = Again::Refused);
  // The same for a file made while it is written: `make` is given a function that writes
  // each piece of it, in order, so that a big page need not be held whole.
  using Piece = std::function<void(std::string_view)>;
  void write(std::string_view relative, const std::function<void(const Piece&)>& make,
             Again again = Again::Refused);

  // Removes what the earlier site held and this run did not write again, with the folders
  // that leaves empty, and writes the manifest of what the site now holds. Call after the
  // last page. A stale file that cannot be removed stays listed, for a later run to retry.
  void finish();

  const std::u16string& folder() const noexcept { return folder_; }
  // The folder's path of a relative path, as the tool's text.
  std::u16string pathOf(std::string_view relative) const;

 private:
  // Creates the folders of `relativeFolder` one at a time, checking that each lies inside
  // the output folder once links are followed.
  void makeFolders(std::string_view relativeFolder);
  // Replaces the manifest by one listing the earlier site and opens it for appending.
  void startJournal();
  // Lists paths, each with its "\n" after it, in the manifest being written.
  void appendToJournal(std::string_view lines);
  void closeJournal() noexcept;
  // Writes `bytes` at the manifest's place through a temporary name and a rename.
  void replaceManifest(std::string_view bytes);
  bool insideFolder(const std::filesystem::path& canonical) const;
  // Removes a file the site no longer holds, and the folders that leaves empty. False
  // when the file is ours and could not be removed.
  bool removeStale(std::string_view relative);

  std::u16string folder_;
  const InputGuard& inputs_;
  std::filesystem::path root_;
  // Held by write() while it reads or changes what follows.
  std::mutex mutex_;  // the folder's canonical native path
  // What the manifest on disk lists: the earlier site's files and those this run added;
  // and the same lower-cased, to tell whether a file found at a path is ours.
  std::set<std::string> listed_;
  std::set<std::string> listedKeys_;
  // What this run wrote, or is writing, by lower-cased path.
  std::map<std::string, std::string> written_;
  std::set<std::string> checkedFolders_;  // relative folders made or found inside
  std::intptr_t journal_ = -1;  // the open manifest while a run is under way
};

}  // namespace qm::site
