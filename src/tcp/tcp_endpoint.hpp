// The TCP endpoint text a user typed ("host:port", optionally "tcp://host:port"), checked and
// split. The port is split off at the last colon, so IPv6 literals are written without brackets.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace korvane {

struct TcpEndpoint {
  std::string text;  // trimmed, without the scheme prefix: what resolution messages quote
  std::string host;
  std::uint16_t port = 0;

  // host:port with the port as a plain number: what connection messages name.
  std::string label() const;
};

std::expected<TcpEndpoint, std::string> parse_tcp_endpoint(std::string_view input);

}  // namespace korvane
