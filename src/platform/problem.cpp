/*
 * Builds a problem's text in two layers: the path, when there is one, goes before the reason.
 */
#include "platform/problem.h"

#include "platform/text.h"

namespace qm {

std::u16string problemReason(const Problem& problem) {
  // A negative line counts as unknown too, like 0.
  if (problem.line <= 0) return problem.message;
  return u"line " + decimal(problem.line) + u": " + problem.message;
}

std::u16string problemText(const Problem& problem) {
  if (problem.path.empty()) return problemReason(problem);
  return problem.path + u": " + problemReason(problem);
}

}  // namespace qm
