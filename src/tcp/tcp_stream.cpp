/*
 * Wraps a Boost.Asio TCP socket but drives it through the native handle with poll, recv and send.
 * connect performs a non-blocking connect bounded by a poll for writability, then puts the socket
 * back in blocking mode. read waits on poll for read_timeout_ before one recv and maps the result
 * to a LinkRead of data, pause, closed or failed. Time-outs are socket options, and read_timeout_
 * keeps the value poll uses, so it only counts once set_read_timeout has succeeded.
 */
#include "tcp/tcp_stream.hpp"

#include "lib/runtime.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <cerrno>

namespace korvane {
namespace {

std::string describe(int error) { return std::error_code(error, std::system_category()).message(); }

int wait_for(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd p{fd, events, 0};
  // Positive when ready, 0 on time-out, negative with errno set on error.
  return ::poll(&p, 1, static_cast<int>(timeout.count()));
}

std::expected<void, std::string> set_timeval(int fd, int option, std::chrono::milliseconds t) {
  timeval tv{static_cast<time_t>(t.count() / 1000),
             static_cast<suseconds_t>(t.count() % 1000 * 1000)};
  if (::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) {
    return std::unexpected(describe(errno));
  }
  return {};
}

}  // namespace

std::expected<TcpStream, std::string> TcpStream::connect(
    const boost::asio::ip::tcp::endpoint& address, std::chrono::milliseconds timeout) {
  boost::asio::ip::tcp::socket socket(Runtime::get().io());
  boost::system::error_code ec;
  socket.open(address.protocol(), ec);
  // Non-blocking mode makes ::connect return EINPROGRESS at once instead of waiting on the
  // system's own connect time-out.
  if (!ec) socket.native_non_blocking(true, ec);
  if (ec) return std::unexpected(ec.message());
  int fd = socket.native_handle();
  if (::connect(fd, address.data(), static_cast<socklen_t>(address.size())) != 0) {
    if (errno != EINPROGRESS) return std::unexpected(describe(errno));
    int ready;
    do {
      // Writability marks the end of the attempt, successful or not; an interrupted poll restarts
      // with the full timeout.
      ready = wait_for(fd, POLLOUT, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) return std::unexpected(describe(ETIMEDOUT));
    if (ready < 0) return std::unexpected(describe(errno));
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the attempt's outcome, e.g. a refused connection shows up here rather than as
    // a poll failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) return std::unexpected(describe(error));
  }
  // Back to blocking so send and recv follow the SO_SNDTIMEO and SO_RCVTIMEO options set
  // afterwards.
  socket.native_non_blocking(false, ec);
  if (ec) return std::unexpected(ec.message());
  return TcpStream(std::move(socket));
}

std::expected<void, std::string> TcpStream::set_read_timeout(std::chrono::milliseconds timeout) {
  auto set = set_timeval(socket_.native_handle(), SO_RCVTIMEO, timeout);
  // read_timeout_ changes only when the option took, so poll and the socket option stay in step.
  if (set) read_timeout_ = timeout;
  return set;
}

std::expected<void, std::string> TcpStream::set_write_timeout(std::chrono::milliseconds timeout) {
  // Blocking sends honour the socket's own send time-out.
  return set_timeval(socket_.native_handle(), SO_SNDTIMEO, timeout);
}

std::expected<void, std::string> TcpStream::set_no_delay() {
  boost::system::error_code ec;
  socket_.set_option(boost::asio::ip::tcp::no_delay(true), ec);
  if (ec) return std::unexpected(ec.message());
  return {};
}

std::expected<void, std::string> TcpStream::set_non_blocking(bool on) {
  boost::system::error_code ec;
  socket_.native_non_blocking(on, ec);
  if (ec) return std::unexpected(ec.message());
  return {};
}

std::expected<std::size_t, std::error_code> TcpStream::receive(std::span<std::uint8_t> into) {
  ssize_t n = ::recv(socket_.native_handle(), into.data(), into.size(), 0);
  if (n >= 0) return static_cast<std::size_t>(n);
  // A socket shut down for reading reports that instead of an orderly zero on some systems.
  if (errno == ESHUTDOWN) return 0;
  return std::unexpected(std::error_code(errno, std::system_category()));
}

LinkRead TcpStream::read(std::span<std::uint8_t> into) {
  int ready = wait_for(socket_.native_handle(), POLLIN, read_timeout_);
  // A poll time-out or interruption is a pause, not an error, so the caller can keep reading.
  if (ready == 0 || (ready < 0 && errno == EINTR)) return LinkRead::pause();
  if (ready < 0) return LinkRead::failed(describe(errno));
  auto n = receive(into);
  if (!n) {
    int e = n.error().value();
    if (e == EAGAIN || e == EWOULDBLOCK || e == EINTR) return LinkRead::pause();
    return LinkRead::failed(n.error().message());
  }
  // A zero-length recv after readiness means the peer closed its side.
  if (*n == 0) return LinkRead::closed();
  return LinkRead::data(*n);
}

std::expected<std::size_t, std::string> TcpStream::send_some(std::span<const std::uint8_t> bytes) {
  for (;;) {
    ssize_t n = ::send(socket_.native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    // A full buffer in non-blocking mode, or an expired send time-out, yields 0 rather than an
    // error.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    return std::unexpected(describe(errno));
  }
}

std::expected<void, std::string> TcpStream::write_all(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(socket_.native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // Unlike send_some, EAGAIN from an expired send time-out is a failure here, so a stalled peer
    // ends the write after the 1500 ms write time-out set at connect.
    if (n < 0) return std::unexpected(describe(errno));
    if (n == 0) return std::unexpected("failed to write whole buffer");
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace korvane
