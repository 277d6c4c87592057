/*
 * Checks how summaryOf gets one line from a module's leading comment: rows of marks and framed
 * names are passed over, the first prose line is taken without its frame, and VB_Description
 * stands in when only banners are found.
 */
#include "site/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::site {
namespace {

struct SummaryCase {
  const char* what;
  std::vector<std::string> comment;  // the leading comment's lines, without their "'"
  // Empty where the comment is all banners, as the table's modules carry no VB_Description.
  std::string summary;
};

TEST(Summary, SkipsBannersAndTakesTheFirstLineOfProse) {
  // Each row runs with the name Form1 and the file Form1.frm, which decide what a framed line is:
  // "=== FORM1 ===" is skipped whatever its case, while "***** Ledger totals *****" gives "Ledger
  // totals".
  const SummaryCase cases[] = {
      {"plain prose", {"Reads the ledger.", "Second line."}, "Reads the ledger."},
      {"a row of stars", {"**********************", "Reads the ledger."}, "Reads the ledger."},
      {"rows of each frame", {"----", "====", "''''''", "####", "~~~~", "____", "", "Prose."}, "Prose."},
      {"a framed name", {"***** Form1 *****", "Shows the ledger."}, "Shows the ledger."},
      {"a framed file name and kind", {"'**** Module Form1.frm ****'", "Prose."}, "Prose."},
      {"the name framed by other marks", {"=== FORM1 ===", "Prose."}, "Prose."},
      {"a framed line of prose is kept", {"***** Ledger totals *****"}, "Ledger totals"},
      {"a frame around prose is left off", {"* Reads the ledger. *"}, "Reads the ledger."},
      {"a doubled quote is left off", {"'Reads the ledger."}, "Reads the ledger."},
      {"an ellipsis stays", {"Reads the ledger..."}, "Reads the ledger..."},
      {"the name alone, unframed, is prose", {"Form1"}, "Form1"},
      {"a dash inside prose stays", {"Totals - per month"}, "Totals - per month"},
      {"letters beyond ASCII are words", {"**** Übersicht ****"}, "Übersicht"},
      {"only banners", {"*****", "-----"}, ""},
  };
  for (const SummaryCase& c : cases) {
    vb::Module module;
    module.leadingComment = c.comment;
    EXPECT_EQ(summaryOf(module, "Form1", "Form1.frm"), c.summary) << c.what;
  }
}

TEST(Summary, FallsBackToTheDescriptionPastTheBanners) {
  vb::Module module;
  // The middle line is a banner only because it frames the name passed to summaryOf below.
  module.leadingComment = {"**********", "***** Form1 *****", "**********"};
  module.attributes.push_back({"VB_Description", "The ledger's form", 3});
  EXPECT_EQ(summaryOf(module, "Form1", "Form1.frm"), "The ledger's form");
}

}  // namespace
}  // namespace qm::site
