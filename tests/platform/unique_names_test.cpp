#include "platform/unique_names.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace qm {
namespace {

UniqueNames<std::string> dashed() {
  return UniqueNames<std::string>({.fold = lowerAscii,
                                   .numbered = [](std::string_view base, long long n) {
                                     return std::string(base) + "-" + std::to_string(n);
                                   },
                                   .keys = {}});
}

TEST(UniqueNames, NumbersANameTakenWithoutRegardToCase) {
  UniqueNames<std::string> names = dashed();
  names.reserve("index");
  EXPECT_EQ(names.claim("Index"), "Index-2");
  EXPECT_EQ(names.claim("Tools"), "Tools");
  EXPECT_EQ(names.claim("TOOLS"), "TOOLS-2");
  // A name that is some other's numbered name is passed over when that one's turn comes.
  EXPECT_EQ(names.claim("tools-3"), "tools-3");
  EXPECT_EQ(names.claim("Tools"), "Tools-4");
  EXPECT_EQ(names.claim("x", true), "x-2");
  names.clear();
  EXPECT_EQ(names.claim("Tools"), "Tools");
}

// A name may stand for several keys (a base name for its two pages): it is free only when
// all of them are.
TEST(UniqueNames, ANameIsFreeOnlyWhenEveryKeyOfItIs) {
  UniqueNames<std::string> names({.fold = lowerAscii,
                                  .numbered = [](std::string_view base, long long n) {
                                    return std::string(base) + "_" + std::to_string(n);
                                  },
                                  .keys = [](const std::string& lowered) {
                                    return std::vector<std::string>{lowered + ".html",
                                                                    lowered + "src.html"};
                                  }});
  EXPECT_EQ(names.claim("A"), "A");
  EXPECT_EQ(names.claim("Asrc"), "Asrc_2");  // asrc.html is A's source page
  EXPECT_EQ(names.claim("a"), "a_2");
}

}  // namespace
}  // namespace qm
