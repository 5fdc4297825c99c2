/*
 * Fills and empties the single port slot in SerialState. Each worker holds the state's lock for
 * its whole run, so a connect and a disconnect never interleave.
 */
#include "serial/serial_link.hpp"

#include <fmt/format.h>

namespace korvane {

std::expected<void, std::string> serial_connect_worker(const SerialState::Handle& state,
                                                       const std::string& port_name,
                                                       std::uint32_t baud_rate) {
  auto guard = state->lock();
  if (!guard) return std::unexpected(kSerialPoisonedText);
  std::unique_ptr<SerialPort>& open_port = **guard;
  if (open_port) return std::unexpected("Disconnect the current serial port before connecting");
  auto port = open_serial_port(port_name, baud_rate, kSerialReadTimeout);
  if (!port) return std::unexpected(fmt::format("Cannot open {}: {}", port_name, port.error()));
  // The slot is filled only after open_serial_port succeeded, so any failure leaves it empty.
  open_port = std::move(*port);
  return {};
}

std::expected<void, std::string> serial_disconnect_worker(const SerialState::Handle& state) {
  auto guard = state->lock();
  if (!guard) return std::unexpected(kSerialPoisonedText);
  (**guard).reset();
  return {};
}

}  // namespace korvane
