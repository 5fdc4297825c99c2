// Opening and closing the serial link: the blocking workers behind serial_connect and
// serial_disconnect.
#pragma once

#include "serial/serial_state.hpp"

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>

namespace korvane {

// Every read waits at most this long, which bounds how late an exchange notices its deadline.
inline constexpr std::chrono::milliseconds kSerialReadTimeout{50};

// Opens `port_name` (exactly as given) and stores it; refuses while a port is open.
std::expected<void, std::string> serial_connect_worker(const SerialState::Handle& state,
                                                       const std::string& port_name,
                                                       std::uint32_t baud_rate);

// Closes the open port, if any.
std::expected<void, std::string> serial_disconnect_worker(const SerialState::Handle& state);

}  // namespace korvane
