// The Linux serial layer: termios through the termios2 ioctls, which take any baud rate rather
// than only the fixed speed constants, and poll() for the read time-out. It opens device nodes
// and pseudo-terminals alike.
#include "serial/serial_port.hpp"

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace korvane {
namespace {

using Clock = std::chrono::steady_clock;

// A request line is a dozen bytes; a port that accepts none of them for this long is stuck.
constexpr std::chrono::milliseconds kWriteTimeout{1500};

std::string describe(int error) { return std::system_category().message(error); }

int poll_ms(std::chrono::milliseconds wait) {
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
}

class TermiosPort final : public SerialPort {
 public:
  TermiosPort(int fd, std::chrono::milliseconds read_timeout)
      : fd_(fd), read_timeout_(read_timeout) {}
  TermiosPort(const TermiosPort&) = delete;
  TermiosPort& operator=(const TermiosPort&) = delete;
  ~TermiosPort() override { ::close(fd_); }

  std::expected<void, std::string> clear_input() override {
    if (::ioctl(fd_, TCFLSH, TCIFLUSH) != 0) return std::unexpected(describe(errno));
    return {};
  }

  std::expected<void, std::string> write_all(std::span<const std::uint8_t> data) override {
    auto deadline = Clock::now() + kWriteTimeout;
    while (!data.empty()) {
      ssize_t n = ::write(fd_, data.data(), data.size());
      if (n > 0) {
        data = data.subspan(static_cast<std::size_t>(n));
        deadline = Clock::now() + kWriteTimeout;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) return std::unexpected(describe(errno));
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd p{fd_, POLLOUT, 0};
      int r = ::poll(&p, 1, poll_ms(left));
      if (r == 0) return std::unexpected(describe(ETIMEDOUT));
      if (r < 0 && errno != EINTR) return std::unexpected(describe(errno));
    }
    return {};
  }

  std::expected<std::size_t, SerialReadError> read(std::span<std::uint8_t> buffer) override {
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, poll_ms(read_timeout_));
    if (r == 0)
      return std::unexpected(SerialReadError{SerialReadErrorKind::TimedOut, describe(ETIMEDOUT)});
    if (r < 0) return std::unexpected(failure(errno));
    ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n < 0) return std::unexpected(failure(errno));
    return static_cast<std::size_t>(n);
  }

 private:
  static SerialReadError failure(int error) {
    auto kind = error == EINTR                          ? SerialReadErrorKind::Interrupted
                : error == EAGAIN || error == ETIMEDOUT ? SerialReadErrorKind::TimedOut
                                                        : SerialReadErrorKind::Other;
    return {kind, describe(error)};
  }

  int fd_;
  std::chrono::milliseconds read_timeout_;
};

// Raw 8N1 without flow control: no echo, no line editing, no character translation, no
// XON/XOFF; reads return whatever has arrived.
std::expected<void, std::string> configure(int fd, std::uint32_t baud_rate) {
  termios2 tio{};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return std::unexpected(describe(errno));
  tio.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK);
  tio.c_oflag &= ~tcflag_t(OPOST);
  tio.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // A zero input speed field means "same as the output speed".
  tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | CIBAUD);
  tio.c_cflag |= CS8 | CLOCAL | CREAD | BOTHER;
  tio.c_ospeed = tio.c_ispeed = baud_rate;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::ioctl(fd, TCSETS2, &tio) != 0) return std::unexpected(describe(errno));
  return {};
}

}  // namespace

std::expected<std::unique_ptr<SerialPort>, std::string> open_serial_port(
    const std::string& name, std::uint32_t baud_rate, std::chrono::milliseconds read_timeout) {
  int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(describe(errno));
  auto port = std::make_unique<TermiosPort>(fd, read_timeout);
  if (auto configured = configure(fd, baud_rate); !configured) {
    return std::unexpected(configured.error());
  }
  return port;
}

}  // namespace korvane
