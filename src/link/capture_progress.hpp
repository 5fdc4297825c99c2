// The progress message a capture sends after every chunk it receives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

struct CaptureProgress {
  std::uint64_t received = 0;
  // Received bytes at which the first PROF block will be complete; none until its header is in.
  std::optional<std::uint64_t> expected;
};

// {"received":N,"expected":M|null}
std::string serialize_capture_progress(const CaptureProgress& progress);

}  // namespace korvane
