// The serial layer: a platform facility behind a small interface, so that the exchange and the
// commands never see termios (Linux) or COM handles (Windows).
//
// A port opens at 8 data bits, no parity, 1 stop bit and no flow control, with a read time-out.
// Dropping the port closes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace korvane {

enum class SerialReadErrorKind { TimedOut, Interrupted, Other };

struct SerialReadError {
  SerialReadErrorKind kind;
  std::string description;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Discards whatever the port has received and nobody has read yet.
  virtual std::expected<void, std::string> clear_input() = 0;
  // Writes every byte of `data`; a write that cannot proceed for too long fails.
  virtual std::expected<void, std::string> write_all(std::span<const std::uint8_t> data) = 0;
  // Reads what has arrived, up to `buffer.size()` bytes, waiting at most the read time-out for
  // the first byte. Zero bytes means the device is gone.
  virtual std::expected<std::size_t, SerialReadError> read(std::span<std::uint8_t> buffer) = 0;
};

// Opens the port `name` exactly as given. The error is the platform's description.
std::expected<std::unique_ptr<SerialPort>, std::string> open_serial_port(
    const std::string& name, std::uint32_t baud_rate, std::chrono::milliseconds read_timeout);

}  // namespace korvane
