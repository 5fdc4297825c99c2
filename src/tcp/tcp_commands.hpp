// The commands of the TCP link: tcp_connect, tcp_disconnect, tcp_capture, tcp_target_command.
#pragma once

#include "lib/channel.hpp"
#include "lib/dispatcher.hpp"
#include "tcp/tcp_state.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

// The blocking work of each command; each holds the state's lock from start to end.
std::expected<void, std::string> tcp_connect_worker(std::shared_ptr<TcpState::Connection> state,
                                                    const std::string& endpoint);
std::expected<void, std::string> tcp_disconnect_worker(std::shared_ptr<TcpState::Connection> state);
std::expected<std::vector<std::uint8_t>, std::string> tcp_capture_worker(
    std::shared_ptr<TcpState::Connection> state, std::uint64_t timeout_ms,
    std::optional<Channel> progress);
std::expected<std::vector<std::uint8_t>, std::string> tcp_command_worker(
    std::shared_ptr<TcpState::Connection> state, std::string_view command);

boost::asio::awaitable<Reply> tcp_connect(Call& call);
boost::asio::awaitable<Reply> tcp_disconnect(Call& call);
boost::asio::awaitable<Reply> tcp_capture(Call& call);
boost::asio::awaitable<Reply> tcp_target_command(Call& call);

}  // namespace korvane
