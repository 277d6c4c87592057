// The link checker finds each kind of broken link, and passes what resolves.
#include <gtest/gtest.h>

#include "support/link_check.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

TEST(LinkCheck, ListsEachLinkThatDoesNotResolve) {
  TempDir tmp;
  // Covers quoted and unquoted attributes, a %20 that stands for the blank in "A b.html", and a
  // query that is left out when the file is looked up. Links inside an HTML comment or a script
  // are not links and must not be reported.
  tmp.write("site/index.html",
            "<!DOCTYPE html><a href=\"files/A%20b.html#L2\">ok</a><a href='files/A%20b.html#L3'>no id</a>"
            "<a href=\"gone.html\">gone</a><a href=\"https://example.org/\">out</a>"
            "<img src=\"../x.png\"><a href=\"#top\">self</a><a href=\"#nowhere\">self</a>"
            "<!-- <a href=\"commented.html\"> --><script>var s = '<a href=\"x.html\">';</script>"
            "<p id=top></p><a href=files/A%20b.html?q=1>unquoted</a>");
  tmp.write("site/files/A b.html", "<span id=\"L1\"></span><span id=\"L2\"></span>"
                                   "<a href=\"../index.html#top\">back</a><a href=\"../index.html#L2\">x</a>");
  // Pages come in path order, and the findings of one page in the order of its links. The file has
  // ids L1 and L2 only, so #L2 passes and #L3 fails.
  const std::vector<std::string> expected = {
      "files/A b.html: ../index.html#L2 (no such id)",
      "index.html: files/A%20b.html#L3 (no such id)",
      "index.html: gone.html (no such file)",
      "index.html: https://example.org/ (outside the site)",
      "index.html: ../x.png (outside the site)",
      "index.html: #nowhere (no such id)",
  };
  EXPECT_EQ(brokenLinks(tmp.file("site")), expected);
}

}  // namespace
}  // namespace qm::test
