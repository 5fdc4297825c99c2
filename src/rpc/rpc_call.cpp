#include "rpc/rpc_call.hpp"

#include "rpc/rpc_address.hpp"
#include "rpc/rpc_request.hpp"
#include "rpc/rpc_response.hpp"
#include "tcp/tcp_stream.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

namespace korvane {
namespace {

constexpr std::size_t kReadBuffer = 8192;

// The bytes up to and including the first line feed, or up to the end of the stream.
std::expected<std::string, std::string> read_response_line(TcpStream& stream) {
  std::string line;
  std::array<std::uint8_t, kReadBuffer> buffer;
  for (;;) {
    LinkRead read = stream.read(buffer);
    switch (read.kind) {
      case LinkRead::Kind::Closed:
        return line;
      case LinkRead::Kind::Pause:
        return std::unexpected(
            fmt::format("Socket read error: no data within {} ms", kRpcIoTimeout.count()));
      case LinkRead::Kind::Failed:
        return std::unexpected(fmt::format("Socket read error: {}", read.error));
      case LinkRead::Kind::Data:
        break;
    }
    const auto chunk = std::span(buffer).first(read.count);
    const auto feed = std::ranges::find(chunk, std::uint8_t{'\n'});
    const bool complete = feed != chunk.end();
    const auto end = complete ? feed + 1 : chunk.end();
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
    const std::optional<boost::json::value>& params) {
  const std::string address_text = fmt::format("{}:{}", host, port);
  auto address = parse_socket_address(host, port);
  if (!address) {
    return std::unexpected(
        fmt::format("Invalid socket address '{}': {}", address_text, address.error()));
  }
  // The stream closes the connection on every way out from here.
  auto stream = TcpStream::connect(*address, kRpcConnectTimeout);
  if (!stream) {
    return std::unexpected(
        fmt::format("TCP connection failed to {}: {}", address_text, stream.error()));
  }
  if (auto set = stream->set_read_timeout(kRpcIoTimeout); !set) {
    return std::unexpected(fmt::format("Failed to set read timeout: {}", set.error()));
  }
  if (auto set = stream->set_write_timeout(kRpcIoTimeout); !set) {
    return std::unexpected(fmt::format("Failed to set write timeout: {}", set.error()));
  }
  const std::string request = build_rpc_request(method, params);
  auto written = stream->write_all(
      std::span(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()));
  if (!written) return std::unexpected(fmt::format("Socket write error: {}", written.error()));
  auto line = read_response_line(*stream);
  if (!line) return std::unexpected(line.error());
  return interpret_rpc_response(*line);
}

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
