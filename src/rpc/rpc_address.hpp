// The address of a JSON-RPC service: an IP address literal and a port. Names are never looked
// up, so a call cannot stall on a resolver or reach a host other than the one written.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace korvane {

// `host` is an IPv4 address in dotted decimal or an IPv6 address in square brackets. The
// failure is the reason only; the caller names the address text.
std::expected<boost::asio::ip::tcp::endpoint, std::string> parse_socket_address(
    std::string_view host, std::uint16_t port);

}  // namespace korvane
