// One queue of jobs for the event-loop thread, drained in the order they were posted. Channel
// messages and replies share it, so a call's messages reach the page before its reply.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace korvane::shell {

class OrderedQueue {
 public:
  // `wake` asks the event-loop thread to call drain() soon; it must not call it re-entrantly.
  explicit OrderedQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  // Any thread.
  void post(std::function<void()> job);
  // Event-loop thread: runs every job posted so far, oldest first.
  void drain();

 private:
  std::function<void()> wake_;
  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  bool wake_pending_ = false;
};

}  // namespace korvane::shell
