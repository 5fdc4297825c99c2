// The target's side of the link protocol over one connected descriptor (a socket or the master
// side of a pseudo-terminal), with the configured pacing and faults.
#pragma once

#include "options.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace korvane::simtarget {

class Target {
 public:
  // The snapshot of the n-th prof-dump answer, counted from 0.
  using Snapshots = std::function<std::vector<std::uint8_t>(std::size_t)>;

  Target(Options options, Snapshots snapshots);

  // What a new connection sees before its first request.
  void greet(int fd);
  // Answers requests until the peer goes away or a fault ends the link; returns whether the
  // descriptor is still usable (false: the caller closes it).
  bool serve(int fd);

 private:
  bool answer(int fd, std::string_view request);
  bool send(int fd, std::span<const std::uint8_t> bytes);

  Options options_;
  Snapshots snapshots_;
  std::size_t dumps_answered_ = 0;
  bool late_pending_;
};

}  // namespace korvane::simtarget
