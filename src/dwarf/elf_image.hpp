// An ELF image: the file's bytes exactly as received, opened once (sections read, DWARF data
// validated and indexed) and shared read-only between the command that loaded it, the image
// cache and every resolution request that uses it.
#pragma once

#include "dwarf/opened_image.hpp"
#include "lib/byte_buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace korvane {

using ElfBytes = std::shared_ptr<const ByteBuffer>;

// Larger images are refused before any parsing.
inline constexpr std::size_t kMaxElfImageBytes = std::size_t{64} << 20;

class IndexedImage {
 public:
  // `opened` must have been opened from `bytes`.
  IndexedImage(ElfBytes bytes, OpenedImage opened)
      : bytes_(std::move(bytes)), opened_(std::move(opened)) {}

  std::string_view architecture() const { return opened_.architecture(); }
  bool has_dwarf() const { return opened_.has_dwarf(); }

  // The DWARF reader fills its per-unit lookup tables on first use: one lookup at a time.
  std::vector<SourceFrame> find_address_frames(std::uint64_t address) const {
    std::lock_guard lock(mutex_);
    return opened_.find_address_frames(address);
  }

 private:
  ElfBytes bytes_;  // outlives `opened_`, which points into it
  OpenedImage opened_;
  mutable std::mutex mutex_;
};

using ElfImage = std::shared_ptr<const IndexedImage>;

}  // namespace korvane
