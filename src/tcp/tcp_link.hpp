// Opening a verified TCP link to a target, draining stale input before a request, and the test
// that decides whether a failure has lost the link.
#pragma once

#include "tcp/tcp_stream.hpp"

#include <expected>
#include <string>
#include <string_view>

namespace korvane {

// Parses, resolves (IPv4 preferred), connects within 1,500 ms, configures the time-outs and
// probes that the peer did not close at once. Every failure closes the socket it created.
std::expected<TcpStream, std::string> connect_tcp_endpoint(std::string_view endpoint);

// Discards whatever input is pending, without waiting for more.
std::expected<void, std::string> clear_tcp_input(TcpStream& stream);

// True when the failure text says the link is gone, so the stream must be closed.
bool is_tcp_connection_error(std::string_view error);

}  // namespace korvane
