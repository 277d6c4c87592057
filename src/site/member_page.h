#pragma once
// A member's page: its facts, attributes, leading comment, declarations, control tree and
// its source, coloured and numbered.
#include <string>
#include <string_view>

#include "site/html.h"
#include "site/site_model.h"
#include "vb/model.h"

namespace qm::site {

struct MemberPageInput {
  const vb::Member& member;
  const vb::Module& module;
  std::string_view text;        // the decoded text, UTF-8, line ends as in the file
  std::string_view pagePath;    // relative to the project's root ("files/Main.frm.html")
  std::string_view projectName;
  bool inGroup = false;         // the project lives in a group's folder
};

// Writes the page into `out` (cleared first).
void writeMemberPage(std::string& out, const MemberPageInput& in);

}  // namespace qm::site
