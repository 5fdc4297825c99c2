/*
 * Tests BlockingPool: submit runs jobs on pool threads, and thread_count reports how many threads
 * are live. The first constructor argument bounds that count, and the optional second is how long
 * an idle thread stays. The tests check growth up to the bound, queueing past it and shrinking
 * when idle.
 */
#include "lib/blocking_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>

namespace korvane {
namespace {

TEST(BlockingPool, GrowsSoBlockedJobsNeverWaitForEachOther) {
  BlockingPool pool(512);
  constexpr int kJobs = 64;
  // Every job waits until all have started: this only finishes if each got its own thread.
  std::latch all_started(kJobs);
  std::latch all_done(kJobs);
  for (int i = 0; i < kJobs; ++i) {
    pool.submit([&] {
      // If two jobs shared a thread, the latch would never reach zero and the test would hang
      // instead of finishing.
      all_started.arrive_and_wait();
      all_done.count_down();
    });
  }
  all_done.wait();
  EXPECT_GE(pool.thread_count(), std::size_t{kJobs});
}

TEST(BlockingPool, QueuesBeyondItsLimit) {
  BlockingPool pool(2);
  std::atomic<int> done{0};
  std::latch finished(10);
  for (int i = 0; i < 10; ++i) {
    pool.submit([&] {
      ++done;
      finished.count_down();
    });
  }
  finished.wait();
  EXPECT_EQ(done.load(), 10);
  // With a bound of 2, the ten jobs wait their turn rather than starting more threads.
  EXPECT_LE(pool.thread_count(), 2u);
}

TEST(BlockingPool, IdleThreadsLeaveAfterKeepAlive) {
  BlockingPool pool(4, std::chrono::milliseconds(20));
  std::latch finished(1);
  pool.submit([&] { finished.count_down(); });
  finished.wait();
  // Polls for up to 200 × 10 ms = 2 s for the 20 ms keep-alive to empty the pool.
  for (int i = 0; i < 200 && pool.thread_count() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(pool.thread_count(), 0u);
}

}  // namespace
}  // namespace korvane
