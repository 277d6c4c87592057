// What the search index holds for the search and the hover card: a declaration's
// signature and first line of prose, a control array once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/page_text.h"
#include "platform/paths.h"
#include "project/memory_view.h"
#include "site/site_model.h"
#include "site/site_run.h"
#include "site/summary.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

TEST(SearchIndex, ACardTakesTheFirstLineOfProseOfTheDocumentation) {
  struct Case {
    std::vector<std::string> doc;
    const char* description;
    const char* shown;
  } cases[] = {
      {{"Adds two numbers.", "Then more."}, "", "Adds two numbers."},
      {{"****************", "----", "  ' = = =", "  Opens the file. "}, "", "Opens the file."},
      {{"*****"}, "From the attribute.", "From the attribute."},
      {{}, "", ""},
      {{"Zählt die Zeilen."}, "", "Zählt die Zeilen."},
  };
  for (const Case& c : cases) {
    vb::Declaration d;
    d.doc = c.doc;
    d.description = c.description;
    EXPECT_EQ(site::firstProseLine(d), c.shown) << c.shown;
  }
  // A long line is cut at the first word's end past the limit, a line of no blank near it
  // before a whole character.
  vb::Declaration d;
  d.doc = {std::string(150, 'a') + " tail of the line that goes on and on"};
  EXPECT_EQ(site::firstProseLine(d), std::string(150, 'a') + " tail of the…");
  d.doc = {std::string(159, 'a') + "\xC3\xA9" + std::string(50, 'b')};
  EXPECT_EQ(site::firstProseLine(d), std::string(159, 'a') + "…");
}

TEST(SearchIndex, HoldsADeclarationsCardTextAndAControlArrayOnce) {
  TempDir tmp;
  tmp.write("p/P.vbp", joinLines({"Type=Exe", "Form=Keys.frm", "Name=\"P\""}));
  tmp.write("p/Keys.frm", joinLines({"VERSION 5.00", "Begin VB.Form Keys", "   Begin VB.CommandButton cmdKey",
                                     "      Index = 0", "   End", "   Begin VB.CommandButton cmdKey",
                                     "      Index = 1", "   End", "End", "Attribute VB_Name = \"Keys\"",
                                     "' ***********", "' Presses a key.", "Private Sub cmdKey_Click(Index As Integer)",
                                     "End Sub"}));
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  const std::string search = readBytes(out / "assets/search-index.js");
  EXPECT_TRUE(contains(search, "[\"cmdKey_Click\",\"Sub\",\"Keys\",\"files/Keys.frm.html#L13\",\"\","
                               "\"Private Sub cmdKey_Click(Index As Integer)\",\"Presses a key.\"]"))
      << search;
  EXPECT_TRUE(contains(search, "[\"cmdKey\",\"VB.CommandButton\",\"Keys\",\"files/Keys.frm.html#L3\"]")) << search;
  EXPECT_FALSE(contains(search, "Keys.frm.html#L6\"")) << search;
}

}  // namespace
}  // namespace qm::test
