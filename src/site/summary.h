#pragma once
// The one line that sums up a member on the index and in the search: the first line of
// prose of its leading comment, banner lines skipped.
#include <string>
#include <string_view>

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

}  // namespace qm::site
