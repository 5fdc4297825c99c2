// The line settings a port is opened with, read back from the terminal. Its own file: the
// kernel's termios2 header clashes with <termios.h>.
#include "serial/serial_port.hpp"

#include "pty_pair.hpp"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(TermiosPort, OpensRaw8N1WithoutFlowControlAtAnyBaudRate) {
  for (std::uint32_t baud : {9600u, 115200u, 250000u, 3000000u}) {
    testing::PtyPair pty;
    auto port = open_serial_port(pty.slave_name(), baud, std::chrono::milliseconds(50));
    ASSERT_TRUE(port) << port.error();
    int fd = ::open(pty.slave_name().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios2 tio{};
    ASSERT_EQ(::ioctl(fd, TCGETS2, &tio), 0);
    ::close(fd);
    EXPECT_EQ(tio.c_ospeed, baud);
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  }
}

}  // namespace
}  // namespace korvane
