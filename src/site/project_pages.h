#pragma once
// The pages of a project that sum up its members: the index, the symbols A-Z and the
// references; and the index of a group of projects.
#include <string>
#include <vector>

#include "site/site_model.h"
#include "vb/model.h"

namespace qm::site {

// Each writes its page into `out` (cleared first).
void writeIndexPage(std::string& out, const ProjectInfo& project, bool inGroup);
void writeSymbolsPage(std::string& out, const ProjectInfo& project, bool inGroup);
void writeReferencesPage(std::string& out, const ProjectInfo& project, bool inGroup);

// A project of a group as its index shows it.
struct GroupEntry {
  std::string name;          // the project's name, else the path as the group gives it
  std::string path;          // as the group lists it
  std::string type;
  std::string folder;        // "<folder>/" of its site, "" when it is missing
  int members = 0;
  int lines = 0;
  bool startup = false;
  std::string problem;       // why it is missing
  // The projects of the group it references, each as (name, folder of its site).
  std::vector<std::pair<std::string, std::string>> references;
};
void writeGroupIndexPage(std::string& out, const std::string& groupName,
                         const std::vector<GroupEntry>& projects);

// assets/search-index.js of a project (declarations, members, controls and files) and of
// a group (its projects).
void writeSearchIndex(std::string& out, const ProjectInfo& project);
void writeGroupSearchIndex(std::string& out, const std::vector<GroupEntry>& projects);

// assets/site.css and assets/site.js.
std::string_view siteCss();
std::string_view siteJs();

}  // namespace qm::site
