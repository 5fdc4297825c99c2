// An ELF image: the file's bytes exactly as received, shared read-only between the command that
// received them, its blocking worker and the image cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvane {

using ElfImage = std::shared_ptr<const std::vector<std::uint8_t>>;

// Larger images are refused before any parsing.
inline constexpr std::size_t kMaxElfImageBytes = std::size_t{64} << 20;

}  // namespace korvane
