/*
 * Opens a pseudo-terminal, keeps the master descriptor and remembers the slave's path for the code
 * under test. write and read act on the master, and close_master makes the slave side see the
 * device vanish.
 */
#include "pty_pair.hpp"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace korvane::testing {

PtyPair::PtyPair() {
  int slave = -1;
  char name[256] = {};
  if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Only the code under test keeps the slave open.
  ::close(slave);
  slave_name_ = name;
}

void PtyPair::write(const std::vector<std::uint8_t>& bytes) {
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("pty write failed");
  }
}

std::vector<std::uint8_t> PtyPair::read(std::chrono::milliseconds wait) {
  std::vector<std::uint8_t> out;
  auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{master_, POLLIN, 0};
    // Returns what was gathered once the deadline passes or poll reports nothing ready, whether
    // from a timeout or an error.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return out;
    std::uint8_t buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return out;
    out.insert(out.end(), buf, buf + n);
  }
}

void PtyPair::close_master() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace korvane::testing
