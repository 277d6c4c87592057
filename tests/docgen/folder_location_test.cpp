/*
 * Runs a table of texts through FolderLocation::fromText and compares the kind, then the one field
 * that matters for it: the number of a special folder or the unchanged text of a path.
 */
#include "docgen/folder_chooser.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace qm {
namespace {

TEST(FolderLocation, TextThatReadsAsANumberIsASpecialFolder) {
  using Kind = FolderLocation::Kind;
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. A lone blank, a number with other
  // text after it, and 99999999999, too large for a 32-bit int, stay paths.
  struct Case {
    std::u16string text;
    Kind kind;
    int number;  // for SpecialFolder
  } cases[] = {
      {u"", Kind::Missing, 0},
      {u"0", Kind::SpecialFolder, 0},
      {u"17", Kind::SpecialFolder, 17},
      {u" 5 ", Kind::SpecialFolder, 5},
      {u"+5", Kind::SpecialFolder, 5},
      {u"-1", Kind::SpecialFolder, -1},
      {u"2.5", Kind::SpecialFolder, 2},
      {u"3.5", Kind::SpecialFolder, 4},
      {u"c:\\", Kind::Path, 0},
      {u"/tmp/out", Kind::Path, 0},
      {u"12abc", Kind::Path, 0},
      {u"1 2", Kind::Path, 0},
      {u".", Kind::Path, 0},
      {u"-", Kind::Path, 0},
      {u" ", Kind::Path, 0},
      {u"99999999999", Kind::Path, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    FolderLocation location = FolderLocation::fromText(c.text);
    EXPECT_EQ(location.kind, c.kind);
    if (c.kind == Kind::SpecialFolder) {
      EXPECT_EQ(location.specialFolder, c.number);
    }
    if (c.kind == Kind::Path) {
      EXPECT_EQ(location.path, c.text);
    }
  }
}

}  // namespace
}  // namespace qm
