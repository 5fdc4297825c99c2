// Resolution of code addresses to their chains of source frames.
#pragma once

#include "dwarf/elf_image.hpp"
#include "dwarf/source_frame.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace korvane {

inline constexpr std::size_t kMaxResolvedAddresses = 4096;

struct ResolvedAddress {
  std::uint64_t address = 0;        // as requested
  std::vector<SourceFrame> frames;  // innermost first
};

// The address a return address is looked up at: on Arm without the Thumb bit, then one byte
// back into the call instruction (0 stays 0).
std::uint64_t lookup_address(std::uint64_t address, bool arm, bool return_address);

// Against an image indexed once: the cost follows the number of addresses.
std::expected<std::vector<ResolvedAddress>, std::string> resolve_addresses(
    const IndexedImage& image, std::span<const std::uint64_t> addresses, bool return_addresses);

// Opens `image` for this request alone.
std::expected<std::vector<ResolvedAddress>, std::string> resolve_addresses(
    std::span<const std::uint8_t> image, std::span<const std::uint64_t> addresses,
    bool return_addresses);

}  // namespace korvane
