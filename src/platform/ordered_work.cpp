#include "platform/ordered_work.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace qm {

int usableCores() {
#if defined(__linux__)
  // The cores this process may use, which a container or taskset may hold below the
  // machine's.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

}  // namespace qm
