#pragma once
// The one line that sums up a member on the index and in the search: the first line of
// prose of its leading comment, banner lines skipped.
#include <string>
#include <string_view>
#include <vector>

#include "vb/model.h"

namespace qm::site {

// Whether a comment line is only a frame: a line with no letter or digit ("*****",
// "'-----'", "=== ~~~ ==="), or a framed line ("***** Form1 *****") whose words are only
// the member's own name (`name`, or its file's name `fileName`) and the words of a
// member kind ("Module", "Class", "Form", ...).
bool isBannerLine(std::string_view line, std::string_view name, std::string_view fileName);

// The first line of the leading comment that is not blank and not a banner, its frame
// ("* text *") left off; else the member's VB_Description; else "".
std::string summaryOf(const vb::Module& module, std::string_view name, std::string_view fileName);

// The first line of prose of `lines` as summaryOf takes it, "" when there is none.
std::string firstProse(const std::vector<std::string>& lines, std::string_view name,
                       std::string_view fileName);

// A declaration's first line of documentation for its hover card: the first line of
// prose of its comments (as summaryOf takes it, the declaration's name as the member's),
// else its VB_Description; cut after `limit` bytes at the next word's end, or before a
// whole character when no blank is near, and "…" added.
std::string firstProseLine(const vb::Declaration& d, std::size_t limit = 160);

}  // namespace qm::site
