/*
 * Threads share one atomic counter and each keeps taking the next index until it reaches count; a
 * latch holds the caller until every helper has finished.
 */
#include "lib/parallel_each.hpp"

#include "lib/runtime.hpp"

#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

namespace korvane {

std::size_t processor_count() { return std::max(1u, std::thread::hardware_concurrency()); }

void parallel_each(std::size_t count, std::size_t max_threads,
                   const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  auto drain = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  // The caller is one of the threads, so helpers are min(count, max_threads) minus one: count 5
  // with max 8 gives 4, and count 0 gives 0.
  std::size_t helpers = std::min(count, std::max<std::size_t>(max_threads, 1)) - (count > 0);
  if (helpers == 0) {
    drain();
    return;
  }
  std::latch done(static_cast<std::ptrdiff_t>(helpers));
  for (std::size_t h = 0; h < helpers; ++h) {
    Runtime::get().blocking().submit([&] {
      drain();
      done.count_down();
    });
  }
  drain();
  done.wait();
}

}  // namespace korvane
