#include "tcp/tcp_endpoint.hpp"

#include "lib/text_trim.hpp"

#include <fmt/format.h>

#include <optional>

namespace korvane {
namespace {

// At most one leading "+", then one or more ASCII digits (leading zeros allowed), <= 65535.
std::optional<std::uint32_t> parse_port(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after every digit, so a long digit run is refused before the 32-bit value can
    // overflow; leading zeros add nothing, e.g. 000080 gives 80.
    if (value > 65535) return std::nullopt;
  }
  return value;
}

}  // namespace

std::string TcpEndpoint::label() const { return fmt::format("{}:{}", host, port); }

std::expected<TcpEndpoint, std::string> parse_tcp_endpoint(std::string_view input) {
  const std::string_view trimmed = trim_unicode_space(input);
  if (trimmed.empty()) return std::unexpected("A TCP endpoint (host:port) is required");

  std::string_view text = trimmed;
  if (text.starts_with("tcp://") || text.starts_with("TCP://")) {
    text = trim_unicode_space(text.substr(6));
  }
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    return std::unexpected(fmt::format("Invalid TCP endpoint '{}': expected host:port", trimmed));
  }
  const std::string_view host = trim_unicode_space(text.substr(0, colon));
  const std::string_view port_text = trim_unicode_space(text.substr(colon + 1));
  if (host.empty()) {
    return std::unexpected(fmt::format("Invalid TCP endpoint '{}': host is empty", trimmed));
  }
  const std::optional<std::uint32_t> port = parse_port(port_text);
  if (!port)
    return std::unexpected(fmt::format("Invalid TCP port '{}' in '{}'", port_text, trimmed));
  // parse_port accepts 0, so zero is refused here with its own message.
  if (*port == 0) return std::unexpected("TCP port must be between 1 and 65535");
  return TcpEndpoint{std::string(text), std::string(host), static_cast<std::uint16_t>(*port)};
}

}  // namespace korvane
