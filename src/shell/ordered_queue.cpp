/*
 * Queues jobs and page scripts from any thread and runs them in post order on the event-loop
 * thread, merging each run of consecutive scripts into one evaluation. Only the post that finds no
 * wake pending calls wake_; drain clears that flag as it takes the batch, so anything posted
 * during a drain wakes the loop again.
 */
#include "shell/ordered_queue.hpp"

namespace korvane::shell {

void OrderedQueue::post(std::function<void()> job) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    items_.emplace_back(std::move(job));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) wake_();
}

void OrderedQueue::post_script(std::string script) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    items_.emplace_back(std::move(script));
    wake = !wake_pending_;
    wake_pending_ = true;
  }
  if (wake) wake_();
}

void OrderedQueue::post_evaluation(std::string script) {
  post([this, script = std::move(script)] { evaluate_(script); });
}

void OrderedQueue::drain() {
  std::deque<std::variant<std::function<void()>, std::string>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(items_);
    wake_pending_ = false;
  }
  std::string scripts;
  auto flush = [&] {
    if (scripts.empty()) return;
    evaluate_(scripts);
    scripts.clear();
  };
  for (auto& item : batch) {
    if (auto* script = std::get_if<std::string>(&item)) {
      // Delivery scripts hold no raw line break (their literals escape them): one a line.
      if (scripts.empty()) {
        scripts = std::move(*script);
      } else {
        scripts += '\n';
        scripts += *script;
      }
    } else {
      // Flushing first keeps the scripts posted before this job ahead of it.
      flush();
      std::get<std::function<void()>>(item)();
    }
  }
  flush();
}

}  // namespace korvane::shell
