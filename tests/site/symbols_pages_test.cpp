// The symbols pages: a page of letters, a page (or more) per initial letter, every row once
// and every link landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/paths.h"
#include "project/memory_view.h"
#include "site/site_run.h"
#include "support/link_check.h"
#include "support/page_text.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(SymbolsPages, ALetterOfManyNamesTakesSeveralPagesAndOtherStartsOneOfTheirOwn) {
  TempDir tmp;
  tmp.write("p/P.vbp", "Name=\"P\"\r\nModule=Big; Big.bas\r\nModule=Few; Few.bas\r\n");
  std::string big = "Attribute VB_Name = \"Big\"\r\n";
  constexpr int kMany = 4500;
  for (int k = 0; k < kMany; ++k) big += "Public Sub Step" + std::to_string(k) + "()\r\nEnd Sub\r\n";
  tmp.write("p/Big.bas", big);
  // "Über" in Windows-1252: a letter, but none of A-Z.
  tmp.write("p/Few.bas", "Attribute VB_Name = \"Few\"\r\nPublic Sub alpha()\r\n    Step1\r\nEnd Sub\r\n"
                         "Public Sub \xDC" "ber()\r\nEnd Sub\r\n");
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  EXPECT_EQ(brokenLinksText(out), "");

  std::vector<std::string> pages;
  for (const auto& e : fs::directory_iterator(out))
    if (const std::string name = e.path().filename().string(); name.starts_with("symbols")) pages.push_back(name);
  std::sort(pages.begin(), pages.end());
  EXPECT_EQ(pages, (std::vector<std::string>{"symbols-a.html", "symbols-other.html", "symbols-s-2.html",
                                             "symbols-s-3.html", "symbols-s.html", "symbols.html"}));
  for (const std::string& page : pages) EXPECT_LT(fs::file_size(out / page), 500u * 1024) << page;

  // The letters, each with its count; a letter of several pages links each; the ids of
  // the letters' headings of old stay, on the letters.
  const std::string letters = readBytes(out / "symbols.html");
  EXPECT_TRUE(contains(letters, "<li id=\"sym-A\"><a href=\"symbols-a.html\">A</a> <span class=\"count\">1</span></li>"));
  EXPECT_TRUE(contains(letters, "<li id=\"sym-S\"><a href=\"symbols-s.html\">S</a> <span class=\"count\">4500</span>"));
  EXPECT_TRUE(contains(letters, "<a href=\"symbols-s-3.html\" aria-label=\"S, page 3\">3</a>"));
  EXPECT_TRUE(contains(letters, "<li id=\"sym-other\"><a href=\"symbols-other.html\">Other</a>"));
  EXPECT_LT(letters.find("sym-S"), letters.find("sym-other"));

  // Every declaration is on one page once, A-Z within a letter across its pages.
  const std::string all = readSymbolsPages(out);
  EXPECT_EQ(count(all, "<tr><td>"), static_cast<std::size_t>(kMany + 2));
  EXPECT_EQ(count(all, ">Step1</a><td>Sub<td>Public<td><a href=\"files/Big.bas.html\">Big</a><td>1\n"), 1u);
  EXPECT_LT(all.find(">Step0</a>"), all.find(">Step4499</a>"));
  EXPECT_TRUE(contains(readBytes(out / "symbols-other.html"), ">\xC3\x9C" "ber</a><td>Sub"));
  // A letter's page names its place among the letter's pages and offers the filter.
  const std::string second = readBytes(out / "symbols-s-2.html");
  EXPECT_TRUE(contains(second, "<h1>Symbols: S (2 of 3)</h1>"));
  EXPECT_TRUE(contains(second, "<a href=\"symbols-s-2.html\" aria-current=\"page\">2</a>"));
  EXPECT_TRUE(contains(second, "<form class=\"symbol-filter\" hidden"));
  EXPECT_TRUE(contains(second, "<option>Sub</option>"));
  EXPECT_FALSE(contains(second, "<option>Function</option>"));
  // The header of a member page still reaches the letters.
  EXPECT_TRUE(contains(readBytes(out / "files/Big.bas.html"), "href=\"../symbols.html\""));
}

TEST(SymbolsPages, AProjectThatDeclaresNothingHasTheLettersPageAlone) {
  TempDir tmp;
  tmp.write("p/P.vbp", "Name=\"P\"\r\nModule=M; M.bas\r\n");
  tmp.write("p/M.bas", "Attribute VB_Name = \"M\"\r\n");
  MemoryView view;
  const fs::path out = tmp.file("site");
  site::writeSite(view, {tmp.text("p/P.vbp"), pathText(out)});
  EXPECT_EQ(brokenLinksText(out), "");
  EXPECT_TRUE(contains(readBytes(out / "symbols.html"), "<p>The project declares nothing.</p>"));
  EXPECT_TRUE(contains(readBytes(out / "unused.html"), "<p>Everything the project declares is used.</p>"));
}

}  // namespace
}  // namespace qm::test
