// One request and its reply over the open serial port: the blocking worker behind
// serial_capture and serial_target_command.
#pragma once

#include "lib/channel.hpp"
#include "serial/serial_state.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Clears the port's input, sends `command` and CR LF, and collects the reply for `timeout`.
// With a progress channel (a capture) it reports every chunk and ends as soon as the first
// PROF block is complete; without one (a text command) it always collects until the deadline.
// The port stays open whatever fails: only serial_disconnect closes it.
std::expected<std::vector<std::uint8_t>, std::string> serial_exchange_worker(
    const SerialState::Handle& state, std::string_view command, std::chrono::milliseconds timeout,
    const std::optional<Channel>& progress);

}  // namespace korvane
