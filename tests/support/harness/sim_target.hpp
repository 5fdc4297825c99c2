// Starts korvane-simtarget for one test and stops it when the test ends.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace korvane::testing {

class SimTarget {
 public:
  // Runs korvane-simtarget with `args` and waits for the line saying where it serves.
  explicit SimTarget(const std::vector<std::string>& args = {});
  SimTarget(const SimTarget&) = delete;
  SimTarget& operator=(const SimTarget&) = delete;
  ~SimTarget();

  // "HOST:PORT" for TCP, the device path with --pty.
  const std::string& endpoint() const { return endpoint_; }

 private:
  pid_t pid_ = -1;
  std::string endpoint_;
};

}  // namespace korvane::testing
