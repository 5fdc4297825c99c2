/*
 * Runs submitted jobs on detached threads that share mutex_, the queue and the counters threads_
 * and idle_. submit queues the job and starts a thread only when the idle threads cannot cover the
 * queue and the cap allows; otherwise it wakes one waiter. Workers take jobs first in, first out,
 * and run each unlocked.
 */
#include "blocking_pool.hpp"

#include <thread>

namespace korvane {

BlockingPool::BlockingPool(std::size_t max_threads, std::chrono::milliseconds keep_alive)
    : max_threads_(max_threads), keep_alive_(keep_alive) {}

// Detached workers use this object, so the destructor must wait until every one has left; queued
// jobs still run first.
BlockingPool::~BlockingPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  drained_.wait(lock, [this] { return threads_ == 0; });
}

void BlockingPool::submit(std::move_only_function<void()> job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  if (idle_ >= jobs_.size() || threads_ >= max_threads_) {
    wake_.notify_one();
    return;
  }
  ++threads_;
  std::thread([this] { worker(); }).detach();
}

std::size_t BlockingPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

void BlockingPool::worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty()) {
      ++idle_;
      bool woken = wake_.wait_for(lock, keep_alive_, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      // A timeout with no work ends the thread; under stopping_ it leaves only once the queue is
      // empty.
      if (!woken || (stopping_ && jobs_.empty())) break;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // release what the job captured before taking the lock again
    lock.lock();
  }
  --threads_;
  drained_.notify_all();
}

}  // namespace korvane
