// Where the first PROF block lies in a capture buffer that may still be growing: the rule the
// capture workers use to stop as soon as the block is complete and to report progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvane {

struct DumpExtent {
  std::uint64_t start = 0;   // index of the "PROF" magic
  std::uint64_t length = 0;  // the whole block, magic through CRC-32 trailer

  std::uint64_t end() const { return start + length; }
  bool operator==(const DumpExtent&) const = default;
};

// The extent of the first "PROF" with a supported version (2 to 5), measured from its header;
// none while no such candidate exists or its header is still incomplete. Whether the block
// itself is complete is for the caller to compare.
std::optional<DumpExtent> find_dump_extent(std::span<const std::uint8_t> buffer);

// The same rule for a buffer that only grows at its end: each call resumes where the previous
// one stopped, so a capture of many chunks scans every byte once instead of once per chunk.
class DumpExtentSearch {
 public:
  // `buffer` must start with every byte passed to the previous calls.
  std::optional<DumpExtent> update(std::span<const std::uint8_t> buffer);

 private:
  std::size_t next_ = 0;                  // first position not yet ruled out
  std::optional<std::size_t> candidate_;  // supported version found, header incomplete
  std::optional<DumpExtent> extent_;
};

}  // namespace korvane
