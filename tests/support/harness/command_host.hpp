// Runs commands in-process through the real dispatcher and runtime, with one set of managed
// states, and records every channel message and reply in the order they arrived.
#pragma once

#include "lib/dispatcher.hpp"
#include "lib/state_registry.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::testing {

struct CallResult {
  Reply reply;
  std::chrono::milliseconds elapsed{0};
};

class CommandHost {
 public:
  // An event of the log: a message on channel `channel`, or the reply of call `call`.
  struct Event {
    enum class Kind { Message, Reply } kind;
    std::uint64_t channel = 0;
    std::size_t call = 0;
    std::string json;
  };

  CommandHost();

  // Runs one call and waits for its reply.
  CallResult call(const std::string& command, const std::string& args_json = "{}");
  // Starts one call and returns its number; `wait` blocks until that call has replied.
  std::size_t start(const std::string& command, const std::string& args_json = "{}");
  CallResult wait(std::size_t call);

  // The messages that arrived on one channel, in order.
  std::vector<std::string> messages(std::uint64_t channel) const;
  std::vector<Event> events() const;
  StateRegistry& states() { return states_; }

 private:
  StateRegistry states_;
  Host host_;
  mutable std::mutex mutex_;
  std::condition_variable replied_;
  std::vector<Event> events_;
  std::vector<std::optional<CallResult>> results_;
};

}  // namespace korvane::testing
