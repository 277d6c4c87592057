#pragma once
// Work over the items 0 .. count-1 of a run, produced by several threads and taken up by
// the calling thread in item order: `produce(state, i)` runs on a worker and must touch
// nothing but what no one writes during the run, its own result and `state`, a State of
// the worker's own kept from item to item (its buffers); `consume(i, result)` runs on
// the calling thread, one item after another, and may report and write files.
//
// `consume(i, result, alone)` with `alone` false runs while workers are producing later
// items, so it must not change what produce reads; when it has such a change to make it
// returns false. The workers are then stopped and joined, every result made ahead is
// dropped, consume is called again for the same item with `alone` true to make the
// change, and the run goes on from item i + 1 with fresh workers: each result is then
// what a run of one thread would have made. With `alone` true consume may change anything;
// its return value is not used.
//
// A worker takes up to kChunk items at a time (fewer when the items are few for the
// workers, and fewer again towards the end, down to one once fewer items are left than
// workers), so that a worker woken for room goes on for several items: waking a thread
// costs the calling thread more than taking up a small item. Workers run at most
// 2 x kChunk x `workers` items ahead of the last item taken up, so that the results held
// at any time, and their memory, are bounded by the number of workers. With one worker
// (or one item) no thread is started: produce and consume alternate on the calling
// thread. An exception that produce lets out is raised by the calling thread when
// the item's turn comes; one from consume stops the workers and goes on up.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm {

// The number of cores this process may run on, at least 1.
int usableCores();

// Items a worker takes at a time.
inline constexpr int kChunk = 4;

template <class Result, class State, class Produce, class Consume>
void runInOrder(int count, int workers, Produce produce, Consume consume) {
  workers = std::max(1, std::min(workers, count));
  if (workers == 1) {
    State state;
    for (int i = 0; i < count; ++i) {
      Result r = produce(state, i);
      consume(i, r, true);
    }
    return;
  }

  struct Slot {
    std::optional<Result> result;
    std::exception_ptr error;
    bool done = false;
  };
  // Fewer at a time when there are few items for the workers, so that they share them.
  const int chunk = std::clamp(count / (4 * workers), 1, kChunk);
  // Items made ahead of the one the calling thread waits for: twice the workers' chunks,
  // so that a worker seldom waits for room while a slow item is under way.
  const int window = 2 * workers * chunk;
  int from = 0;
  while (from < count) {
    // Slot of item i: i % window; an item is made only once the slot's earlier item has
    // been taken up.
    std::vector<Slot> slots(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable ready;  // the calling thread waits here for its item
    // A worker waits on the slot's of its chunk's last item until the calling thread has
    // taken up the slot's earlier item, so that taking up an item wakes only the worker
    // that can go on.
    std::vector<std::condition_variable> room(static_cast<std::size_t>(window));
    int next = from;                // next item to hand out
    int taken = from;               // items below this one have been taken up
    int waitingFor = -1;            // the item the calling thread waits for, -1 for none
    bool stop = false;

    auto work = [&] {
      State state;
      for (;;) {
        int first, last;  // the chunk: items first .. last-1
        {
          std::unique_lock lock(mutex);
          if (stop || next >= count) return;
          // Fewer towards the end, down to one, so that the end of the run is shared out
          // rather than left to the workers that took the last chunks.
          first = next;
          last = next = next + std::clamp((count - next) / workers, 1, chunk);
          room[static_cast<std::size_t>((last - 1) % window)].wait(
              lock, [&] { return stop || last - 1 < taken + window; });
          if (stop) return;
        }
        for (int i = first; i < last; ++i) {
          Slot& slot = slots[static_cast<std::size_t>(i % window)];
          std::optional<Result> result;
          std::exception_ptr error;
          try {
            result.emplace(produce(state, i));
          } catch (...) {
            error = std::current_exception();
          }
          std::lock_guard lock(mutex);
          slot.result = std::move(result);
          slot.error = error;
          slot.done = true;
          if (waitingFor == i) ready.notify_one();
          if (stop) return;
        }
      }
    };

    std::vector<std::thread> pool;
    auto halt = [&] {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      for (std::condition_variable& c : room) c.notify_all();
      for (std::thread& t : pool) t.join();
      pool.clear();
    };

    bool restart = false;
    try {
      for (int w = 0; w < workers; ++w) pool.emplace_back(work);
      for (int i = from; i < count; ++i) {
        Slot& slot = slots[static_cast<std::size_t>(i % window)];
        std::optional<Result> result;
        std::exception_ptr error;
        {
          std::unique_lock lock(mutex);
          waitingFor = i;
          ready.wait(lock, [&] { return slot.done; });
          waitingFor = -1;
          result = std::move(slot.result);
          error = slot.error;
          slot = Slot();
        }
        if (error) std::rethrow_exception(error);
        if (!consume(i, *result, false)) {
          halt();
          consume(i, *result, true);
          restart = true;
          from = i + 1;
          break;
        }
        {
          std::lock_guard lock(mutex);
          taken = i + 1;
        }
        room[static_cast<std::size_t>(i % window)].notify_one();
      }
    } catch (...) {
      halt();
      throw;
    }
    halt();
    if (!restart) return;
  }
}

}  // namespace qm
