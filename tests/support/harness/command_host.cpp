/*
 * Runs commands from command_table through dispatch_command with a host that holds the registered
 * managed states, and records channel messages and replies in one event list in arrival order.
 * start hands back a call number at once, wait blocks until that call has replied, and call does
 * both.
 */
#include "command_host.hpp"

#include "lib/managed_states.hpp"

namespace korvane::testing {

CommandHost::CommandHost() : host_{states_, {}} {
  register_managed_states(states_);
  host_.channel_sink = [this](std::uint64_t id, std::string json) {
    std::lock_guard lock(mutex_);
    events_.push_back({Event::Kind::Message, id, 0, std::move(json)});
  };
}

std::size_t CommandHost::start(const std::string& command, const std::string& args_json) {
  std::size_t number;
  {
    std::lock_guard lock(mutex_);
    number = results_.size();
    // The slot is taken under the lock, so each call has its own index before respond can run,
    // whether inline or on another thread.
    results_.emplace_back();
  }
  auto started = std::chrono::steady_clock::now();
  auto respond = [this, number, started](Reply reply) {
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::lock_guard lock(mutex_);
    events_.push_back({Event::Kind::Reply, 0, number, reply ? *reply : reply.error()});
    results_[number] = CallResult{std::move(reply), elapsed};
    replied_.notify_all();
  };
  Invocation invocation{command, args_json, &host_, respond};
  if (!dispatch_command(command_table(), std::move(invocation))) {
    // An unknown command still fills its slot, so wait does not block forever.
    respond(std::unexpected(command_not_found_text(command)));
  }
  return number;
}

CallResult CommandHost::wait(std::size_t call) {
  std::unique_lock lock(mutex_);
  replied_.wait(lock, [&] { return results_[call].has_value(); });
  return *results_[call];
}

CallResult CommandHost::call(const std::string& command, const std::string& args_json) {
  return wait(start(command, args_json));
}

std::vector<std::string> CommandHost::messages(std::uint64_t channel) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const Event& e : events_) {
    if (e.kind == Event::Kind::Message && e.channel == channel) out.push_back(e.json);
  }
  return out;
}

std::vector<CommandHost::Event> CommandHost::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

}  // namespace korvane::testing
