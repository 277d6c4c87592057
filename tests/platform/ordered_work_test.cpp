#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qm {
namespace {

// What the calling thread saw: each item taken up, in the order it came, with the
// value its producer read and whether it was taken up alone.
struct Seen {
  int item;
  int value;
  bool alone;
};

// Items whose producers read `values[i]`; the consumer changes values[changeAt] (for
// every item after it) the first time it meets it, so the run must stop the workers,
// and from there on every item must be made again with the new value.
std::vector<Seen> runAll(int count, int workers, int changeAt) {
  std::vector<int> values(static_cast<std::size_t>(count), 1);
  std::vector<Seen> seen;
  struct Made {
    int items = 0;
  };
  runInOrder<int, Made>(
      count, workers,
      [&](Made& made, int i) {
        ++made.items;  // the worker's own state, kept from item to item
        return values[static_cast<std::size_t>(i)];
      },
      [&](int i, int value, bool alone) {
        seen.push_back({i, value, alone});
        if (i != changeAt) return true;
        if (!alone) return false;
        for (int k = i + 1; k < count; ++k) values[static_cast<std::size_t>(k)] = 2;
        return true;
      });
  return seen;
}

TEST(RunInOrder, TakesUpEveryItemOnceInOrderWithWhatOneThreadWouldMake) {
  for (const int workers : {1, 2, 3, 7, 16}) {
    for (const int count : {0, 1, 4, 5, 37, 200}) {
      for (const int changeAt : {-1, 0, 3, count - 1}) {
        SCOPED_TRACE(std::to_string(workers) + " workers, " + std::to_string(count) +
                     " items, change at " + std::to_string(changeAt));
        const std::vector<Seen> seen = runAll(count, workers, changeAt);
        // The item that changes what the workers read is met once with other workers under
        // way (unless it runs alone anyway), then alone.
        std::vector<Seen> want;
        for (int i = 0; i < count; ++i) {
          const bool parallel = workers > 1 && count > 1;
          if (i == changeAt && parallel) want.push_back({i, 1, false});
          want.push_back({i, changeAt >= 0 && i > changeAt ? 2 : 1, !parallel || i == changeAt});
        }
        ASSERT_EQ(seen.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
          EXPECT_EQ(seen[k].item, want[k].item) << k;
          EXPECT_EQ(seen[k].value, want[k].value) << k;
          EXPECT_EQ(seen[k].alone, want[k].alone) << k;
        }
      }
    }
  }
}

TEST(RunInOrder, RaisesAProducersErrorAtItsItemsTurn) {
  for (const int workers : {1, 2, 7}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    std::vector<int> taken;
    struct None {};
    const auto run = [&] {
      runInOrder<int, None>(
          50, workers,
          [](None&, int i) {
            if (i == 23) throw std::runtime_error("item 23");
            return i;
          },
          [&](int i, int, bool) {
            taken.push_back(i);
            return true;
          });
    };
    EXPECT_THROW(run(), std::runtime_error);
    ASSERT_EQ(taken.size(), 23u);
    for (int i = 0; i < 23; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i);
  }
}

}  // namespace
}  // namespace qm
