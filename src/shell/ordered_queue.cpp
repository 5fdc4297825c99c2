#include "shell/ordered_queue.hpp"

namespace korvane::shell {

void OrderedQueue::post(std::function<void()> job) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) wake_();
}

void OrderedQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(jobs_);
    wake_pending_ = false;
  }
  for (auto& job : batch) job();
}

}  // namespace korvane::shell
