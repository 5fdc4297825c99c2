/*
 * Runs one request over an open TcpStream: validates the time-out, discards stale input, writes
 * the command with a CRLF terminator, then lets collect_reply read until the mode's end condition
 * or the deadline. capture_tcp_response is the same exchange with no progress channel.
 */
#include "tcp/tcp_exchange.hpp"

#include "link/reply_collector.hpp"
#include "tcp/tcp_link.hpp"

#include <fmt/format.h>

namespace korvane {
namespace {

// The read-failed and closed texts contain phrases that is_tcp_connection_error treats as a lost
// link, so these failures close the stream.
constexpr ReplyTexts kTexts{
    .read_failed = "TCP capture read failed: {}",
    .closed = "TCP target closed connection during capture",
    .too_large = "TCP capture exceeds 4 MiB",
    .no_reply = "No telemetry response received from TCP target",
};

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> capture_tcp_response(TcpStream& stream,
                                                                           std::string_view command,
                                                                           std::uint64_t timeout_ms,
                                                                           TcpReplyMode mode) {
  return capture_tcp_response_with_progress(stream, command, timeout_ms, mode, std::nullopt);
}

std::expected<std::vector<std::uint8_t>, std::string> capture_tcp_response_with_progress(
    TcpStream& stream, std::string_view command, std::uint64_t timeout_ms, TcpReplyMode mode,
    const std::optional<Channel>& progress) {
  if (timeout_ms < 100 || timeout_ms > 10000) {
    return std::unexpected("TCP capture timeout must be between 100 and 10000 ms");
  }
  // Draining first keeps leftover bytes of an earlier reply out of this one; its error texts are
  // returned unchanged so the lost-link test still recognises them.
  if (auto cleared = clear_tcp_input(stream); !cleared) return std::unexpected(cleared.error());
  std::string request = fmt::format("{}\r\n", command);
  auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
  // The "Cannot send" prefix is one that is_tcp_connection_error counts as a lost link.
  if (auto sent = stream.write_all(bytes); !sent) {
    return std::unexpected(fmt::format("Cannot send {}: {}", command, sent.error()));
  }
  // Each read goes through TcpStream::read and so waits at most the stream's own read time-out, 50
  // ms after connect, while collect_reply enforces the overall deadline.
  return collect_reply([&stream](std::span<std::uint8_t> into) { return stream.read(into); },
                       std::chrono::milliseconds(timeout_ms),
                       mode == TcpReplyMode::Snapshot ? ReplyMode::Snapshot : ReplyMode::TextLine,
                       progress, kTexts);
}

}  // namespace korvane
