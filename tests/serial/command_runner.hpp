// Runs commands through the real dispatcher, command table and managed states, in process,
// and records channel messages and the reply in the order they arrive.
#pragma once

#include "lib/dispatcher.hpp"
#include "lib/managed_states.hpp"

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::testing {

struct CommandOutcome {
  Reply reply;
  // Every message and then "reply", in arrival order.
  std::vector<std::string> events;
  std::chrono::milliseconds elapsed{0};

  std::vector<std::string> messages() const { return {events.begin(), events.end() - 1}; }
};

class CommandRunner {
 public:
  CommandRunner() { register_managed_states(states_); }

  StateRegistry& states() { return states_; }

  // Starts a call; the future yields its outcome.
  std::future<CommandOutcome> start(std::string command, std::string args = "{}") {
    auto log = std::make_shared<Log>();
    // Each call gets its own host, so that parallel calls keep their messages apart.
    auto host = std::make_shared<Host>(states_, [log](std::uint64_t, std::string json) {
      std::lock_guard lock(log->mutex);
      log->events.push_back(std::move(json));
    });
    auto started = std::chrono::steady_clock::now();
    auto done = std::make_shared<std::promise<CommandOutcome>>();
    auto future = done->get_future();
    Invocation call{command, std::move(args), host.get(), [host, log, done, started](Reply reply) {
                      std::lock_guard lock(log->mutex);
                      log->events.push_back("reply");
                      done->set_value({std::move(reply), log->events,
                                       std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started)});
                    }};
    if (!dispatch_command(command_table(), std::move(call))) {
      throw std::logic_error("no such command: " + command);
    }
    return future;
  }

  CommandOutcome run(std::string command, std::string args = "{}") {
    return start(std::move(command), std::move(args)).get();
  }

 private:
  struct Log {
    std::mutex mutex;
    std::vector<std::string> events;
  };
  StateRegistry states_;
};

}  // namespace korvane::testing
