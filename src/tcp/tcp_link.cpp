/*
 * Builds a ready TcpStream from endpoint text and supplies helpers the exchange relies on.
 * connect_tcp_endpoint goes parse, resolve, pick an address, connect, set socket options, probe,
 * and only then installs the normal read time-out before handing the stream back by move.
 * clear_tcp_input drains pending bytes in non-blocking mode before each request.
 * is_tcp_connection_error matches failure texts, ignoring ASCII case, against a fixed list of
 * phrases that mark the link as lost.
 */
#include "tcp/tcp_link.hpp"

#include "lib/runtime.hpp"
#include "tcp/tcp_endpoint.hpp"

#include <fmt/format.h>
#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <vector>

namespace korvane {
namespace {

using boost::asio::ip::tcp;
using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 1500ms;
// On a quiet link the probe's first read pauses after about 40 ms and ends the probe; the 60 ms
// window only bounds how long it keeps reading while data arrives.
constexpr auto kProbeReadTimeout = 40ms;
constexpr auto kProbeWindow = 60ms;
constexpr auto kReadTimeout = 50ms;
constexpr auto kWriteTimeout = 1500ms;

std::expected<std::vector<tcp::endpoint>, std::string> resolve(const TcpEndpoint& endpoint) {
  boost::system::error_code ec;
  // A literal IPv4 or IPv6 address skips the resolver and yields exactly one endpoint.
  boost::asio::ip::address literal = boost::asio::ip::make_address(endpoint.host, ec);
  if (!ec) return std::vector<tcp::endpoint>{tcp::endpoint(literal, endpoint.port)};
  tcp::resolver resolver(Runtime::get().io());
  auto results =
      resolver.resolve(endpoint.host, std::to_string(endpoint.port), tcp::resolver::flags(), ec);
  // The resolver's message becomes the text after "Cannot resolve" in connect_tcp_endpoint.
  if (ec) return std::unexpected(ec.message());
  std::vector<tcp::endpoint> addresses;
  for (const auto& entry : results) addresses.push_back(entry.endpoint());
  return addresses;
}

std::optional<tcp::endpoint> choose_address(const TcpEndpoint& endpoint,
                                            const std::vector<tcp::endpoint>& first) {
  auto v4 = std::find_if(first.begin(), first.end(),
                         [](const tcp::endpoint& a) { return a.address().is_v4(); });
  // The first IPv4 entry wins, e.g. a host listing an IPv6 address before an IPv4 one is reached
  // over IPv4.
  if (v4 != first.end()) return *v4;
  // No IPv4 address: ask again and take whatever comes first.
  auto again = resolve(endpoint);
  // A failed or empty second resolution reports no address rather than the resolver's error.
  if (!again || again->empty()) return std::nullopt;
  return again->front();
}

// A peer that closes right after accepting is refused here rather than at the first request.
std::expected<void, std::string> probe(TcpStream& stream, const TcpEndpoint& endpoint) {
  std::array<std::uint8_t, 4096> scratch;
  const auto deadline = std::chrono::steady_clock::now() + kProbeWindow;
  while (std::chrono::steady_clock::now() < deadline) {
    LinkRead r = stream.read(scratch);
    // A close inside the window fails the connect even after some data was read.
    if (r.kind == LinkRead::Kind::Closed) {
      return std::unexpected(
          fmt::format("TCP endpoint {} closed the connection immediately", endpoint.label()));
    }
    // Data is read and discarded while the window lasts; a pause or a read failure ends the probe
    // without failing the connect.
    if (r.kind != LinkRead::Kind::Data) break;
  }
  return {};
}

}  // namespace

std::expected<TcpStream, std::string> connect_tcp_endpoint(std::string_view input) {
  auto endpoint = parse_tcp_endpoint(input);
  if (!endpoint) return std::unexpected(endpoint.error());

  auto addresses = resolve(*endpoint);
  if (!addresses) {
    return std::unexpected(
        fmt::format("Cannot resolve '{}': {}", endpoint->text, addresses.error()));
  }
  std::optional<tcp::endpoint> address = choose_address(*endpoint, *addresses);
  if (!address) {
    return std::unexpected(fmt::format("No socket address resolved for '{}'", endpoint->text));
  }

  // Connect failures name host:port through label(), while resolution failures quote the typed
  // text.
  auto stream = TcpStream::connect(*address, kConnectTimeout);
  if (!stream) {
    return std::unexpected(
        fmt::format("Cannot connect to {}: {}", endpoint->label(), stream.error()));
  }
  (void)stream->set_no_delay();  // a latency nicety: the link works without it
  // The short probe time-out comes first so probe() returns quickly on a quiet peer; the normal
  // one replaces it only after the probe passes.
  if (auto set = stream->set_read_timeout(kProbeReadTimeout); !set) {
    return std::unexpected(fmt::format("Cannot configure TCP read timeout: {}", set.error()));
  }
  if (auto set = stream->set_write_timeout(kWriteTimeout); !set) {
    return std::unexpected(fmt::format("Cannot configure TCP write timeout: {}", set.error()));
  }
  if (auto probed = probe(*stream, *endpoint); !probed) return std::unexpected(probed.error());
  if (auto set = stream->set_read_timeout(kReadTimeout); !set) {
    return std::unexpected(fmt::format("Cannot configure TCP read timeout: {}", set.error()));
  }
  return std::move(*stream);
}

std::expected<void, std::string> clear_tcp_input(TcpStream& stream) {
  if (auto set = stream.set_non_blocking(true); !set) {
    return std::unexpected(fmt::format("Cannot clear TCP input: {}", set.error()));
  }
  std::expected<void, std::string> outcome;
  std::array<std::uint8_t, 4096> scratch;
  for (;;) {
    auto n = stream.receive(scratch);
    // Positive counts are discarded and the loop goes on; zero means the peer closed, which fails
    // the drain with a text the lost-link test matches; EAGAIN or EWOULDBLOCK means nothing is
    // left.
    if (n && *n > 0) continue;
    if (n) {
      outcome = std::unexpected("TCP target closed connection");
      break;
    }
    int e = n.error().value();
    if (e == EAGAIN || e == EWOULDBLOCK) break;
    if (e == EINTR) continue;
    outcome = std::unexpected(fmt::format("Cannot clear TCP input: {}", n.error().message()));
    break;
  }
  // Reads wait with poll(), so a socket left non-blocking by a failed switch still reads right.
  (void)stream.set_non_blocking(false);
  return outcome;
}

bool is_tcp_connection_error(std::string_view error) {
  std::string lower(error);
  // ASCII-only lower-casing, independent of the C locale.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  // Substring match on the lower-cased text, e.g. "Cannot send prof-dump: Broken pipe" contains
  // "cannot send " and counts as lost, while "No telemetry response received from TCP target"
  // matches nothing.
  for (std::string_view phrase : {"closed connection", "cannot clear tcp input", "cannot send ",
                                  "cannot flush ", "tcp capture read failed"}) {
    if (lower.find(phrase) != std::string::npos) return true;
  }
  return false;
}

}  // namespace korvane
