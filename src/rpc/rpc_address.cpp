/*
 * Turns a host text and port into a TCP endpoint by parsing the host only as an address literal:
 * bracketed text is read as IPv6 without a zone, and any other text without a colon is read as
 * IPv4.
 */
#include "rpc/rpc_address.hpp"

#include <boost/asio/ip/address.hpp>

namespace korvane {

std::expected<boost::asio::ip::tcp::endpoint, std::string> parse_socket_address(
    std::string_view host, std::uint16_t port) {
  boost::system::error_code ec;
  if (host.starts_with('[')) {
    // The size check refuses "[]", which has nothing between its brackets.
    if (!host.ends_with(']') || host.size() < 3) {
      return std::unexpected("an IPv6 address ends with ']' before the port");
    }
    const std::string_view inner = host.substr(1, host.size() - 2);
    // A zone ("%eth0") would be looked up as an interface name.
    if (inner.find('%') == std::string_view::npos) {
      auto v6 = boost::asio::ip::make_address_v6(std::string(inner), ec);
      if (!ec) return boost::asio::ip::tcp::endpoint(v6, port);
    }
    return std::unexpected("not an IPv6 address literal");
  }
  // A colon outside brackets is refused here, so a bare IPv6 literal never reaches the IPv4
  // parser.
  if (host.find(':') != std::string_view::npos) {
    return std::unexpected("an IPv6 address must be written in square brackets");
  }
  auto v4 = boost::asio::ip::make_address_v4(std::string(host), ec);
  if (ec) return std::unexpected("not an IPv4 address literal (names are not looked up)");
  return boost::asio::ip::tcp::endpoint(v4, port);
}

}  // namespace korvane
