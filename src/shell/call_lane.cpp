/*
 * Runs posted jobs one at a time on a single thread: post appends a job under the mutex and wakes
 * the thread, and run takes the front job and calls it after releasing the lock. The destructor
 * sets stopping and clears the queue, then detaches.
 */
#include "shell/call_lane.hpp"

#include <pthread.h>

namespace korvane::shell {

CallLane::CallLane()
    : shared_(std::make_shared<Shared>()), thread_([shared = shared_] { run(shared); }) {}

CallLane::~CallLane() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    shared_->jobs.clear();
  }
  shared_->wake.notify_one();
  thread_.detach();
}

void CallLane::post(std::move_only_function<void()> job) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->wake.notify_one();
}

void CallLane::run(std::shared_ptr<Shared> shared) {
  pthread_setname_np(pthread_self(), "call-lane");
  for (;;) {
    std::move_only_function<void()> job;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
      if (shared->stopping) return;
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    job();
  }
}

}  // namespace korvane::shell
