// The pages as a browser sees them: headless Chromium loads each page and dumps its DOM.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <regex>
#include <set>

#include "e2e_support.h"
#include "support/temp_dir.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

std::string chromium() {
#ifndef _WIN32
  // Paths are tried in order and the first one this process may execute wins. If neither is there,
  // the empty string returned below makes SetUp skip the test.
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(p, X_OK) == 0) return p;
#endif
  return {};
}

class BrowserTest : public testing::Test {
 protected:
  // GTEST_SKIP and a failed ASSERT both return from here, and googletest then leaves out the test
  // body, so the tests can rely on a browser and finished pages.
  void SetUp() override {
    browser = chromium();
#ifdef _WIN32
    GTEST_SKIP() << "the browser check runs in the Linux build";
#endif
    if (browser.empty()) GTEST_SKIP() << "Chromium is not installed (./dev test installs it)";
    fs::path vbp = copyDemo(tmp.file("project"));
    out = tmp.file("out");
    ProcessResult r = runQuillmark({"--quiet", vbp.string(), out.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  // Returns the page as Chromium writes it back after parsing, not the bytes on disk. A failed run
  // is recorded by EXPECT and still returns its output, so the caller's own checks run too.
  std::string dom(const std::string& page) {
    // The profile lies in the test's own folder, which keeps the run apart from the user's
    // Chromium profile.
    std::vector<std::string> args{browser, "--headless", "--disable-gpu", "--disable-quic",
                                  "--no-first-run", "--disable-background-networking",
                                  "--disable-component-update", "--disable-sync",
                                  "--user-data-dir=" + tmp.file("profile").string()};
#ifndef _WIN32
    // The browser's sandbox does not start as root; users are not root.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
#endif
    args.push_back("--dump-dom");
    args.push_back("file://" + (out / page).string());
    ProcessResult r = runProcess(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
  }

  // googletest builds a new fixture object for each test, so pages and profile are not shared
  // between tests.
  TempDir tmp;
  std::string browser;
  fs::path out;
};

TEST_F(BrowserTest, EveryLinkOfTheIndexNamesAPageThatExists) {
  std::string index = dom("index.html");
  std::regex href("href=\"([^\"]*)\"");
  std::set<std::string> targets;
  // The default-built iterator marks the end, and [1] is the text between the quotes. The set
  // folds repeated links into one.
  for (std::sregex_iterator it(index.begin(), index.end(), href), end; it != end; ++it)
    targets.insert((*it)[1]);
  // Comparing whole sets fails on an additional link as well as on a lost one.
  EXPECT_EQ(targets, (std::set<std::string>{"Form1.html", "Form1src.html", "Module1.html",
                                            "Module1src.html", "Gauge.html", "Gaugesrc.html"}));
  for (const auto& t : targets) EXPECT_TRUE(fs::is_regular_file(out / t)) << t;
  EXPECT_NE(index.find("Demo 1.0 Source Code Documentation"), std::string::npos);
}

TEST_F(BrowserTest, SourcePagesShowColouredKeywordsAndCommentsWithTheirIndentation) {
  std::string page = dom("Form1src.html");
  EXPECT_NE(page.find("<pre>"), std::string::npos);
  EXPECT_NE(page.find("<font color=\"#00007F\">Private</font>"), std::string::npos) << page;
  EXPECT_NE(page.find("<font color=\"#00007F\">Option</font>"), std::string::npos);
  EXPECT_NE(page.find("<font color=\"#007F00\">' Number of times the button was pressed.<br>"),
            std::string::npos);
  EXPECT_NE(page.find("<font color=\"#007F00\">rem show it in the caption too<br>"), std::string::npos);
  // Indentation survives: four blanks before the statement, as in the source.
  EXPECT_NE(page.find("</font>    <font color=\"#00007F\">Dim</font> msg"), std::string::npos) << page;
  // Markup in the code reaches the reader as text.
  EXPECT_NE(page.find("&lt;ok&gt; &amp; done"), std::string::npos);
}

TEST_F(BrowserTest, ProcedurePagesListHeadersWithTheirComments) {
  std::string page = dom("Form1.html");
  EXPECT_NE(page.find("Private Sub Form_Load()"), std::string::npos);
  EXPECT_NE(page.find(" Fills the text box with a greeting.<br>"), std::string::npos);
  // A "<who>" taken as a tag would come back as an element; the escaped form shows that the
  // browser holds it as text.
  EXPECT_NE(page.find("Builds a greeting for &lt;who&gt;"), std::string::npos);
}

}  // namespace
}  // namespace qm::test
