// The pages a run writes never write through a link: where the name of a page or of the
// index is a symbolic link or a file of several hard links, the page takes the name's place
// and the file the link shows stays as it was. The classic pages' cases are rows of the
// bad-input table; here the site's, whose folder may hold its own pages of a run before.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

constexpr char kVictim[] = "not a page\r\n";

TEST(QuillmarkSiteLinks, APageOfTheSiteReplacesALinkInItsPlace) {
  enum class Kind { Symbolic, Hard };
  struct Case {
    const char* name;
    const char* page;  // relative to the site's folder
    Kind kind;
  } cases[] = {
      {"index as a symbolic link", "index.html", Kind::Symbolic},
      {"index as a hard link", "index.html", Kind::Hard},
      {"symbol page as a symbolic link", "symbols.html", Kind::Symbolic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    const fs::path vbp = copyDemo(tmp.file("project"));
    const fs::path site = tmp.file("site");
    ProcessResult first = runQuillmark({"--quiet", "--site", vbp.string(), site.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string page = readBytes(site / c.page);

    // The name of one of the site's own pages now shows a file outside the site.
    tmp.write("victim.txt", kVictim);
    fs::remove(site / c.page);
    std::error_code ec;
    if (c.kind == Kind::Hard)
      fs::create_hard_link(tmp.file("victim.txt"), site / c.page, ec);
    else
      fs::create_symlink(tmp.file("victim.txt"), site / c.page, ec);
    if (ec) {
      GTEST_SKIP() << "the system cannot make the link here: " << ec.message();
    }

    ProcessResult again = runQuillmark({"--quiet", "--site", vbp.string(), site.string()});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readBytes(tmp.file("victim.txt")), kVictim);
    EXPECT_FALSE(fs::is_symlink(site / c.page));
    EXPECT_EQ(fs::hard_link_count(site / c.page), 1u);
    EXPECT_EQ(readBytes(site / c.page), page);
  }
}

}  // namespace
}  // namespace qm::test
