// One connected TCP socket with the timed operations the target link needs. Reads wait with
// poll() on the socket: Asio's synchronous reads would ignore the socket's read time-out.
#pragma once

#include "link/reply_collector.hpp"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <system_error>

namespace korvane {

class TcpStream {
 public:
  // Connects within `timeout`; on failure no socket is left open.
  static std::expected<TcpStream, std::string> connect(
      const boost::asio::ip::tcp::endpoint& address, std::chrono::milliseconds timeout);

  // Socket options; each failure is the socket layer's description.
  std::expected<void, std::string> set_read_timeout(std::chrono::milliseconds timeout);
  std::expected<void, std::string> set_write_timeout(std::chrono::milliseconds timeout);
  std::expected<void, std::string> set_no_delay();
  std::expected<void, std::string> set_non_blocking(bool on);

  // Reads what is there, waiting no longer than the read time-out.
  LinkRead read(std::span<std::uint8_t> into);
  // One receive without waiting for input first: the drain's read, in non-blocking mode.
  std::expected<std::size_t, std::error_code> receive(std::span<std::uint8_t> into);
  // One send: what the socket takes within its write time-out, 0 when it took nothing.
  std::expected<std::size_t, std::string> send_some(std::span<const std::uint8_t> bytes);
  // Writes every byte; a partial write goes on with the rest.
  std::expected<void, std::string> write_all(std::span<const std::uint8_t> bytes);

 private:
  explicit TcpStream(boost::asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}

  boost::asio::ip::tcp::socket socket_;
  std::chrono::milliseconds read_timeout_{0};
};

}  // namespace korvane
