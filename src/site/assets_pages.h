#pragma once
// The style and script of the pages' own parts: the table of contents of a member page,
// the tree of the project's members beside every page and the picture of a group's
// projects. site.css and site.js end with them.
#include <string_view>

namespace qm::site {

std::string_view pagesCss();
std::string_view pagesJs();

}  // namespace qm::site
