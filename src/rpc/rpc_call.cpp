/*
 * Performs one JSON-RPC exchange over a new TCP connection, all within a single deadline.
 * execute_target_rpc parses the address, connects, and sets default socket timeouts. It then
 * writes the request line with write_request, reads one reply line with read_response_line, and
 * passes that line to interpret_rpc_response. The Deadline built first is shared by every step:
 * before each blocking send or read, the socket timeout is reset to the smaller of the
 * per-operation limit and the time left. target_rpc_call only decodes the command's arguments and
 * passes them on.
 */
#include "rpc/rpc_call.hpp"

#include "rpc/rpc_address.hpp"
#include "rpc/rpc_request.hpp"
#include "rpc/rpc_response.hpp"
#include "tcp/tcp_stream.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <span>

namespace korvane {
namespace {

// Bytes taken per read; a longer line spans several reads and is joined in read_response_line.
constexpr std::size_t kReadBuffer = 8192;

using Clock = std::chrono::steady_clock;

// The time left before `end`, and each wait's share of it: at most `step`.
class Deadline {
 public:
  Deadline(std::chrono::milliseconds total) : total_(total), end_(Clock::now() + total) {}
  std::chrono::milliseconds total() const { return total_; }
  bool passed() const { return Clock::now() >= end_; }
  // Rounds the time left up and keeps it between 1 ms and step. For example, 350.2 ms left with a
  // step of 2000 ms gives 351 ms. A deadline already passed gives 1 ms, never zero or negative.
  std::chrono::milliseconds wait(std::chrono::milliseconds step) const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
    return std::clamp(left, std::chrono::milliseconds(1), step);
  }

 private:
  std::chrono::milliseconds total_;
  Clock::time_point end_;
};

std::expected<void, std::string> write_request(TcpStream& stream, std::string_view request,
                                               const Deadline& deadline) {
  // Viewed as bytes so that what a partial send has taken can be dropped from the front with
  // subspan.
  auto rest = std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size());
  while (!rest.empty()) {
    if (deadline.passed()) {
      return std::unexpected(fmt::format(
          "Socket write error: the request was not sent within {} ms", deadline.total().count()));
    }
    // Reset before every send, because the time left shrinks with each partial write.
    if (auto set = stream.set_write_timeout(deadline.wait(kRpcIoTimeout)); !set) {
      return std::unexpected(fmt::format("Failed to set write timeout: {}", set.error()));
    }
    auto sent = stream.send_some(rest);
    if (!sent) return std::unexpected(fmt::format("Socket write error: {}", sent.error()));
    rest = rest.subspan(*sent);
  }
  return {};
}

// The bytes up to and including the first line feed, or up to the end of the stream.
std::expected<std::string, std::string> read_response_line(TcpStream& stream,
                                                           const Deadline& deadline) {
  std::string line;
  std::array<std::uint8_t, kReadBuffer> buffer;
  for (;;) {
    if (deadline.passed()) {
      return std::unexpected(fmt::format("Socket read error: no complete response within {} ms",
                                         deadline.total().count()));
    }
    const auto wait = deadline.wait(kRpcIoTimeout);
    if (auto set = stream.set_read_timeout(wait); !set) {
      return std::unexpected(fmt::format("Failed to set read timeout: {}", set.error()));
    }
    // The read waits at most the timeout just set.
    LinkRead read = stream.read(buffer);
    switch (read.kind) {
      case LinkRead::Kind::Closed:
        return line;
      case LinkRead::Kind::Pause:
        // A wait cut short by the deadline is reported as the deadline on the next turn.
        if (wait < kRpcIoTimeout) continue;
        // A full-length wait with no data means the peer fell silent, and it fails even if the
        // deadline has not yet passed.
        return std::unexpected(
            fmt::format("Socket read error: no data within {} ms", kRpcIoTimeout.count()));
      case LinkRead::Kind::Failed:
        return std::unexpected(fmt::format("Socket read error: {}", read.error));
      case LinkRead::Kind::Data:
        break;
    }
    // Only bytes up to the first line feed are kept; whatever follows it in the same read is
    // dropped.
    const auto chunk = std::span(buffer).first(read.count);
    const auto feed = std::ranges::find(chunk, std::uint8_t{'\n'});
    const bool complete = feed != chunk.end();
    const auto end = complete ? feed + 1 : chunk.end();
    // Checked before appending, so the line never grows past kRpcResponseCap. For example, with
    // the cap minus 10 bytes already held, a chunk of 11 bytes is refused.
    if (line.size() + static_cast<std::size_t>(end - chunk.begin()) > kRpcResponseCap) {
      return std::unexpected(
          fmt::format("Socket read error: response line longer than {} bytes", kRpcResponseCap));
    }
    line.append(chunk.begin(), end);
    if (complete) return line;
  }
}

}  // namespace

std::expected<std::string, std::string> execute_target_rpc(
    const std::string& host, std::uint16_t port, const std::string& method,
    const std::optional<boost::json::value>& params, std::chrono::milliseconds deadline_after) {
  // Started before anything else, so connecting, writing and reading all draw on one budget.
  const Deadline deadline(deadline_after);
  const std::string address_text = fmt::format("{}:{}", host, port);
  auto address = parse_socket_address(host, port);
  if (!address) {
    return std::unexpected(
        fmt::format("Invalid socket address '{}': {}", address_text, address.error()));
  }
  // The stream closes the connection on every way out from here.
  auto stream = TcpStream::connect(*address, deadline.wait(kRpcConnectTimeout));
  if (!stream) {
    return std::unexpected(
        fmt::format("TCP connection failed to {}: {}", address_text, stream.error()));
  }
  // Defaults only: write_request and read_response_line narrow these to the time left before each
  // operation.
  if (auto set = stream->set_read_timeout(kRpcIoTimeout); !set) {
    return std::unexpected(fmt::format("Failed to set read timeout: {}", set.error()));
  }
  if (auto set = stream->set_write_timeout(kRpcIoTimeout); !set) {
    return std::unexpected(fmt::format("Failed to set write timeout: {}", set.error()));
  }
  // The request ends with a line feed.
  const std::string request = build_rpc_request(method, params);
  if (auto written = write_request(*stream, request, deadline); !written) {
    return std::unexpected(written.error());
  }
  auto line = read_response_line(*stream, deadline);
  if (!line) return std::unexpected(line.error());
  // A line cut short by the peer closing, with no line feed, is still interpreted.
  return interpret_rpc_response(*line);
}

// Decodes each argument in turn and returns the first failure; the call runs with the default
// kRpcCallDeadline.
Reply target_rpc_call(Call& call) {
  auto host = call.arg<std::string>("host");
  if (!host) return std::unexpected(host.error());
  auto port = call.arg<std::uint16_t>("port");
  if (!port) return std::unexpected(port.error());
  auto method = call.arg<std::string>("method");
  if (!method) return std::unexpected(method.error());
  auto params = call.arg<std::optional<boost::json::value>>("params");
  if (!params) return std::unexpected(params.error());
  return execute_target_rpc(*host, *port, *method, *params);
}

}  // namespace korvane
