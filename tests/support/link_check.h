#pragma once
// Checks the links of a static site: every href and src of every .html file below a
// folder must name a file of the site and, where it has a fragment, an element of that
// file with that id.
#include <filesystem>
#include <string>
#include <vector>

namespace qm::test {

// The links that do not resolve, one line each: "PAGE: HREF (why)", PAGE relative to
// `site` with "/" separators, in the order of the pages' paths and of the links in each.
// Links to anything outside the folder (another scheme, an absolute path, ".." past the
// root) count as broken: the site must work on its own.
std::vector<std::string> brokenLinks(const std::filesystem::path& site);
// The same as one text, a line each, for a comparison with "" that shows them all.
std::string brokenLinksText(const std::filesystem::path& site);

}  // namespace qm::test
