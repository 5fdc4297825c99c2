/*
 * Runs one request and reply on the open port while holding the state lock, so no other serial
 * worker reaches the port mid-exchange. It discards stale input, writes the command line as raw
 * bytes, then leaves reading to collect_reply, with read_chunk as its source and kTexts for the
 * error wording.
 */
#include "serial/serial_exchange.hpp"

#include "link/reply_collector.hpp"

#include <fmt/format.h>

namespace korvane {
namespace {

constexpr ReplyTexts kTexts{
    .read_failed = "Serial capture read failed: {}",
    .closed = "Serial device closed during capture",
    .too_large = "Serial capture exceeds 4 MiB",
    .no_reply = "No telemetry response received from target",
};

// A timed-out or interrupted read is a pause to retry, any other error fails with the platform
// text, and zero bytes means the device closed.
LinkRead read_chunk(SerialPort& port, std::span<std::uint8_t> into) {
  auto n = port.read(into);
  if (!n) {
    if (n.error().kind == SerialReadErrorKind::Other)
      return LinkRead::failed(n.error().description);
    return LinkRead::pause();
  }
  if (*n == 0) return LinkRead::closed();
  return LinkRead::data(*n);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> serial_exchange_worker(
    const SerialState::Handle& state, std::string_view command, std::chrono::milliseconds timeout,
    const std::optional<Channel>& progress) {
  auto guard = state->lock();
  if (!guard) return std::unexpected(kSerialPoisonedText);
  if (!**guard) return std::unexpected("Serial port is not connected");
  // The first two dereferences reach the guarded unique_ptr, and the third reaches the port.
  SerialPort& port = ***guard;
  if (auto cleared = port.clear_input(); !cleared) {
    return std::unexpected(fmt::format("Cannot clear serial input: {}", cleared.error()));
  }
  std::string request = fmt::format("{}\r\n", command);
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
  if (auto sent = port.write_all(bytes); !sent) {
    return std::unexpected(fmt::format("Cannot send {}: {}", command, sent.error()));
  }
  // A text reply has no end marker the target is bound to send, so a command collects until
  // its deadline; a capture ends when the first PROF block is complete.
  ReplyMode mode = progress ? ReplyMode::Snapshot : ReplyMode::UntilDeadline;
  return collect_reply([&port](std::span<std::uint8_t> into) { return read_chunk(port, into); },
                       timeout, mode, progress, kTexts);
}

}  // namespace korvane
