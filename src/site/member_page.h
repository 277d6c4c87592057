#pragma once
// A member's page: its facts, attributes, leading comment, declarations, control tree and
// its source, coloured and numbered.
#include <string>
#include <string_view>
#include <vector>

#include "site/html.h"
#include "site/site_model.h"
#include "vb/model.h"

namespace qm::site {

// A name of the source that links to its definition: `length` bytes at byte `column` of
// line `line`.
struct SourceLink {
  int line = 0;
  int column = 0;
  int length = 0;
  std::string href;  // relative to the page
};

// A line that uses a declaration, as its "called from" list shows it.
struct UsePlace {
  std::string member;     // the member's name, with its project's in front when another's
  std::string procedure;  // "" outside a procedure
  int line = 0;
  std::string href;       // relative to the page
};

struct MemberPageInput {
  const vb::Member& member;
  const vb::Module& module;
  std::string_view text;        // the decoded text, UTF-8, line ends as in the file
  std::string_view pagePath;    // relative to the project's root ("files/Main.frm.html")
  std::string_view projectName;
  bool inGroup = false;         // the project lives in a group's folder
  const std::vector<SourceLink>* links = nullptr;  // in text order; none when null
  // The places that use each declaration, by its index in module.declarations.
  const std::vector<std::vector<UsePlace>>* uses = nullptr;
};

// Writes the page into `out` (cleared first).
void writeMemberPage(std::string& out, const MemberPageInput& in);

}  // namespace qm::site
