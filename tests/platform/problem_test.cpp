#include "platform/problem.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/error.h"
#include "platform/text.h"

namespace qm {
namespace {

TEST(ProblemText, NamesThePathThenTheLineWhenKnown) {
  struct Case {
    Problem problem;
    std::u16string text, reason;
  };
  const Case cases[] = {
      {{u"/p/Gone.frm", 0, Severity::Error, u"file not found"},
       u"/p/Gone.frm: file not found", u"file not found"},
      {{u"C:\\p\\Open.frm", 12, Severity::Warning, u"Begin without End"},
       u"C:\\p\\Open.frm: line 12: Begin without End", u"line 12: Begin without End"},
      // The severity is the front end's to show; the text is the same.
      {{u"/p/Open.frm", 12, Severity::Error, u"Begin without End"},
       u"/p/Open.frm: line 12: Begin without End", u"line 12: Begin without End"},
      {{u"", 0, Severity::Error, u"the run did not complete"},
       u"the run did not complete", u"the run did not complete"},
      {{u"", 3, Severity::Warning, u"not a setting"}, u"line 3: not a setting", u"line 3: not a setting"},
      // A path that itself holds ": " and letters outside ASCII stays as it is.
      {{u"/p/a: b/\u00C4\u00DF.bas", 0, Severity::Error, u"x"}, u"/p/a: b/\u00C4\u00DF.bas: x", u"x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problemText(c.problem), c.text) << toUtf8(c.text);
    EXPECT_EQ(problemReason(c.problem), c.reason) << toUtf8(c.text);
  }
}

TEST(Describe, TakesAnErrorsDescriptionAndAnyOtherExceptionsWhat) {
  // An unpaired surrogate, as a Windows file name may hold, survives an Error.
  const std::u16string odd = u"File not found: C:\\p\\" + std::u16string(1, char16_t(0xD800)) + u".bas";
  EXPECT_EQ(describe(Error(err::FileNotFound, odd)), odd);
  EXPECT_EQ(describe(std::runtime_error("caf\xC3\xA9 closed")), u"caf\u00E9 closed");
  try {
    raiseOverflow();
  } catch (const std::exception& e) {
    EXPECT_EQ(describe(e), u"Overflow");
  }
}

}  // namespace
}  // namespace qm
