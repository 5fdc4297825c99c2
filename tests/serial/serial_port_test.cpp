// The termios serial layer against a pseudo-terminal.
#include "serial/serial_port.hpp"

#include "pty_pair.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <thread>

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::PtyPair;

std::unique_ptr<SerialPort> open(const PtyPair& pty) {
  auto port = open_serial_port(pty.slave_name(), 115200, 50ms);
  if (!port) throw std::runtime_error(port.error());
  return std::move(*port);
}

// Reads until `count` bytes have arrived or a second has passed.
std::vector<std::uint8_t> read_some(SerialPort& port, std::size_t count) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < 20 && out.size() < count; ++i) {
    std::uint8_t buf[512];
    auto n = port.read(buf);
    if (n) out.insert(out.end(), buf, buf + *n);
  }
  return out;
}

TEST(TermiosPort, PassesEveryByteValueUnchangedWithoutEcho) {
  PtyPair pty;
  auto port = open(pty);
  std::vector<std::uint8_t> all(256);
  std::iota(all.begin(), all.end(), 0);  // CR, LF, ^C, XON/XOFF, DEL and 8-bit values included

  pty.write(all);
  EXPECT_EQ(read_some(*port, all.size()), all);
  EXPECT_TRUE(pty.read(100ms).empty()) << "the port echoed input back";

  ASSERT_TRUE(port->write_all(all));
  EXPECT_EQ(pty.read(300ms), all);
}

TEST(TermiosPort, ReadWithNothingToReadTimesOut) {
  PtyPair pty;
  auto port = open(pty);
  std::uint8_t buf[16];
  auto n = port->read(buf);
  ASSERT_FALSE(n);
  EXPECT_EQ(n.error().kind, SerialReadErrorKind::TimedOut);
}

TEST(TermiosPort, ClearInputDropsWhatWaits) {
  PtyPair pty;
  auto port = open(pty);
  pty.write({'o', 'l', 'd'});
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(port->clear_input());
  pty.write({'n', 'e', 'w'});
  EXPECT_EQ(read_some(*port, 3), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
}

TEST(TermiosPort, DeviceThatGoesAwayFailsTheReadAtOnce) {
  PtyPair pty;
  auto port = open(pty);
  pty.close_master();
  std::uint8_t buf[16];
  auto n = port->read(buf);
  // A hung-up terminal reports an I/O error (or end of file): never a time-out, which the
  // exchange would wait through.
  if (n) {
    EXPECT_EQ(*n, 0u);
  } else {
    EXPECT_EQ(n.error().kind, SerialReadErrorKind::Other) << n.error().description;
  }
}

TEST(TermiosPort, OpenFailuresCarryThePlatformDescription) {
  EXPECT_EQ(open_serial_port("/dev/korvane-no-such-port", 115200, 50ms).error(),
            "No such file or directory");
  EXPECT_EQ(open_serial_port("/dev/null", 115200, 50ms).error(), "Inappropriate ioctl for device");
}

}  // namespace
}  // namespace korvane
