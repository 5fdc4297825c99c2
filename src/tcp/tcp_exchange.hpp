// One request and its reply over the open TCP link.
#pragma once

#include "lib/channel.hpp"
#include "tcp/tcp_stream.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// Snapshot mode ends once the first PROF block is complete; text mode at the first read pause
// after a line feed. Both end at the deadline otherwise.
enum class TcpReplyMode { Text, Snapshot };

std::expected<std::vector<std::uint8_t>, std::string> capture_tcp_response(TcpStream& stream,
                                                                           std::string_view command,
                                                                           std::uint64_t timeout_ms,
                                                                           TcpReplyMode mode);

// The same exchange; in snapshot mode it sends one CaptureProgress per chunk on `progress`.
std::expected<std::vector<std::uint8_t>, std::string> capture_tcp_response_with_progress(
    TcpStream& stream, std::string_view command, std::uint64_t timeout_ms, TcpReplyMode mode,
    const std::optional<Channel>& progress);

}  // namespace korvane
