// A pseudo-terminal pair: the test plays the device on the master side, the code under test
// opens the slave by name the way it opens a real port.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane::testing {

class PtyPair {
 public:
  PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
  ~PtyPair() { close_master(); }

  const std::string& slave_name() const { return slave_name_; }

  void write(const std::vector<std::uint8_t>& bytes);

  // Whatever the slave side wrote within `wait`.
  std::vector<std::uint8_t> read(std::chrono::milliseconds wait);

  // The device goes away.
  void close_master();

 private:
  int master_ = -1;
  std::string slave_name_;
};

}  // namespace korvane::testing
