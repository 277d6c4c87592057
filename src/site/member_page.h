#pragma once
// A member's page: its facts, attributes, leading comment, declarations, control tree and
// its source, coloured and numbered.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "site/html.h"
#include "site/site_model.h"
#include "vb/model.h"
#include "vb/wiring.h"

namespace qm::site {

// A name of the source that links to its definition: `length` bytes at byte `column` of
// line `line`. A member may hold millions of them: each names its way by its number in
// the page's `targets`, which holds each way once.
struct SourceLink {
  int line = 0;
  int column = 0;
  int length = 0;
  int target = 0;
};
// In text order. A deque grows without moving what it holds, so that a long list is never
// held twice while it grows.
using SourceLinks = std::deque<SourceLink>;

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
  const SourceLinks* links = nullptr;  // none when null
  // The way to each target of the links, relative to the page; "" for a target without
  // a page, whose names are then not links.
  const std::vector<std::string>* targets = nullptr;
  // The places that use each declaration, by its index in module.declarations.
  const std::vector<std::vector<UsePlace>>* uses = nullptr;
  // What tells the orphan handlers apart from ordinary Subs; the module alone when null.
  const vb::OrphanRule* orphans = nullptr;
};

// Takes a piece of a page, in order, to write it out.
using PagePiece = std::function<void(std::string_view)>;

// Writes the page into `out` (cleared first). With `piece`, what is made is handed to it
// in pieces as the source goes, and `out` holds the rest of the page at the end.
void writeMemberPage(std::string& out, const MemberPageInput& in, const PagePiece& piece = {});

}  // namespace qm::site
