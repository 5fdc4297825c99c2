// One thread that runs the page's calls one after another, in the order they arrived.
//
// Inline commands used to run on the event-loop thread, so the window stood still while one
// decoded a large snapshot or waited for a target. On the lane they keep what the event loop
// gave them: each runs to its end before the next call starts, and a call sent after another
// sees its effects. Only the window is free.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace korvane::shell {

class CallLane {
 public:
  CallLane();
  // Drops calls that have not started; a call that is running is left to finish on its own
  // thread, since the process is ending.
  ~CallLane();
  CallLane(const CallLane&) = delete;
  CallLane& operator=(const CallLane&) = delete;

  // Any thread.
  void post(std::move_only_function<void()> job);

 private:
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::move_only_function<void()>> jobs;
    bool stopping = false;
  };
  static void run(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace korvane::shell
