#pragma once
// The error a piece of code raises, for tests of failure paths.
#include <functional>
#include <string>

#include "platform/error.h"

namespace qm::test {

// The number of the qm::Error that `f` raises (and its description into *description),
// or 0 when it raises none.
inline int errorNumberOf(const std::function<void()>& f, std::u16string* description = nullptr) {
  try {
    f();
  } catch (const Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

}  // namespace qm::test
