#pragma once
// The site's output folder: where each page goes, and the promise that a run writes only
// inside the folder and never over a file it did not write.
//
// The folder must be missing, empty, or a site this tool wrote before: assets/manifest.txt
// says so and lists every file the site holds. Anything else is refused before anything
// is written. A run into an earlier site writes its files over the old ones and, at the
// end, removes the files of the old manifest that it did not write again (the pages of
// members that are gone), and the folders that leaves empty; files the tool did not
// write are never touched.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qm::site {

// The relative path (UTF-8, "/"-separated, below files/) of a member's page, from the
// member's path relative to the project's folder ("Forms\Main.frm" ->
// "Forms/Main.frm.html"). A path with "..", a drive letter or a leading "\" or "/" maps
// below "_outside/" with those parts left out; characters that a file name cannot carry
// on Windows, names such as CON or NUL and trailing dots and blanks become "_". The
// result never leaves the folder. Uniqueness is the caller's (PageNames below).
std::string memberPagePath(std::string_view relativeOrAbsolutePath);

// Page paths taken in one run, compared without regard to letter case; a second path
// of the same name gets "-2", "-3", ... before ".html".
class PagePaths {
 public:
  std::string claim(const std::string& path);

 private:
  std::set<std::string> taken_;
};

class SiteOutput {
 public:
  // Checks the folder (absolute, the tool's text) and creates it with its parents when
  // missing. Raises qm::Error with a message naming the folder when it holds files and no
  // manifest of a site, or cannot be created.
  explicit SiteOutput(std::u16string folder);

  // Writes a file of the site at `relative` (UTF-8, "/"-separated), creating its folders.
  // Raises qm::Error when the path would leave the folder after normalisation, when it
  // is an input of the project, when a file is there that the earlier site did not list,
  // or when the system fails.
  void write(std::string_view relative, std::string_view bytes);

  // Writes the manifest of what this run wrote and removes what the earlier site held
  // and this run did not write again. Call after the last page.
  void finish();

  const std::u16string& folder() const noexcept { return folder_; }
  // The folder's path of a relative path, as the tool's text.
  std::u16string pathOf(std::string_view relative) const;

 private:
  std::u16string folder_;
  std::set<std::string> earlier_;  // what the earlier site's manifest lists
  std::set<std::string> written_;
};

}  // namespace qm::site
