// One queue for the event-loop thread, drained in the order things were posted: scripts for the
// page (channel messages) and jobs (replies). Channel messages and replies share it, so a call's
// messages reach the page before its reply.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <variant>

namespace korvane::shell {

class OrderedQueue {
 public:
  // `wake` asks the event-loop thread to call drain() soon; it must not call it re-entrantly.
  // `evaluate` runs one script in the page (event-loop thread).
  OrderedQueue(std::function<void()> wake, std::function<void(const std::string&)> evaluate)
      : wake_(std::move(wake)), evaluate_(std::move(evaluate)) {}

  // Any thread.
  void post(std::function<void()> job);
  // Any thread. Scripts posted one after another with no job between them run as one
  // evaluation: each evaluation is a task of its own in the page, and a burst of progress
  // messages would otherwise cost one task (and one redraw) each.
  void post_script(std::string script);
  // Any thread. A script that runs as an evaluation of its own, so the page may paint a frame
  // before and after it.
  void post_evaluation(std::string script);
  // Event-loop thread: runs every script and job posted so far, oldest first.
  void drain();

 private:
  std::function<void()> wake_;
  std::function<void(const std::string&)> evaluate_;
  std::mutex mutex_;
  std::deque<std::variant<std::function<void()>, std::string>> items_;
  bool wake_pending_ = false;
};

}  // namespace korvane::shell
