// The target_rpc_call command: one JSON-RPC 2.0 request to a service on the target (or a
// simulator or bridge beside it), on a TCP connection opened and closed by the call.
#pragma once

#include "lib/dispatcher.hpp"

#include <boost/json/value.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace korvane {

inline constexpr std::chrono::milliseconds kRpcConnectTimeout{1500};
// Each read and each blocked write waits at most this long.
inline constexpr std::chrono::milliseconds kRpcIoTimeout{2000};
// The whole call (connect, write and the complete response line) ends within this limit: a
// peer that trickles a byte now and then, never sending its line feed, would otherwise keep
// the call going for as long as it likes.
inline constexpr std::chrono::milliseconds kRpcCallDeadline{10000};
// A response line longer than this is refused: a peer that never sends its line feed must not
// be able to fill the memory.
inline constexpr std::size_t kRpcResponseCap = 16 * 1024 * 1024;

// Connects, sends the request line, reads one response line and closes the connection. Returns
// the JSON text of the result, or the failure's text.
std::expected<std::string, std::string> execute_target_rpc(
    const std::string& host, std::uint16_t port, const std::string& method,
    const std::optional<boost::json::value>& params,
    std::chrono::milliseconds deadline = kRpcCallDeadline);

// Inline: blocks the dispatching thread for the whole exchange, at most kRpcCallDeadline.
Reply target_rpc_call(Call& call);

}  // namespace korvane
