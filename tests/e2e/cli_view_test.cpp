// The command line's progress line on a terminal: drawn from the run's first step on,
// full at "Done", and gone before a message is printed.
#include "cli/cli_view.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace qm::cli {
namespace {

// What the view wrote to its terminal, a file here.
std::string written(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(CliView, TheBarStartsAtTheFirstStepOfTheRun) {
  test::TempDir dir;
  std::FILE* terminal = std::fopen(dir.file("terminal").string().c_str(), "w+b");
  ASSERT_NE(terminal, nullptr);
  {
    CliView view(terminal);
    // The range and start of the bar are set before the run's first step: nothing shows.
    view.setProgressMin(1);
    view.setProgressMax(4);
    view.setProgressValue(1);
    EXPECT_EQ(written(terminal), "");

    view.setStatusText(u"Writing File 1 of 4");
    EXPECT_EQ(written(terminal), "\r[..............................]   0%  Writing File 1 of 4\033[K");

    view.setProgressValue(view.progressMin());
    view.setStatusText(u"Done");
    const std::string all = written(terminal);
    EXPECT_NE(all.find("[##############################] 100%  Done"), std::string::npos) << all;
    EXPECT_EQ(all.find("Idle"), std::string::npos) << all;

    view.clearProgress();
    EXPECT_TRUE(written(terminal).ends_with("\r\033[K"));
  }
  std::fclose(terminal);
}

}  // namespace
}  // namespace qm::cli
