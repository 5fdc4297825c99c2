/*
 * Resolves each requested address to its frame chain, either against an image indexed earlier or
 * against one opened for this call alone. Both paths cap the request size first and then share one
 * loop, which yields one entry per address in request order.
 */
#include "dwarf/resolve.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/opened_image.hpp"

#include <fmt/format.h>

namespace korvane {
namespace {

// Runs before any opening, so an oversized request costs no ELF parsing.
std::expected<void, std::string> check_count(std::span<const std::uint64_t> addresses) {
  if (addresses.size() > kMaxResolvedAddresses) {
    return std::unexpected(
        fmt::format("At most {} addresses can be resolved per request.", kMaxResolvedAddresses));
  }
  return {};
}

template <class Image>
std::vector<ResolvedAddress> resolve_each(const Image& image,
                                          std::span<const std::uint64_t> addresses,
                                          bool return_addresses) {
  bool arm = is_arm(image.architecture());
  std::vector<ResolvedAddress> resolved;
  resolved.reserve(addresses.size());
  for (std::uint64_t address : addresses) {
    ResolvedAddress entry{address, {}};
    // Address 0 and images without DWARF data still get an entry with empty frames, so the output
    // stays aligned with the input.
    if (image.has_dwarf() && address != 0) {
      entry.frames = image.find_address_frames(lookup_address(address, arm, return_addresses));
    }
    resolved.push_back(std::move(entry));
  }
  return resolved;
}

}  // namespace

std::uint64_t lookup_address(std::uint64_t address, bool arm, bool return_address) {
  // Example: the Arm return address 0x1001 loses the Thumb bit to become 0x1000, then steps back
  // to 0xfff.
  std::uint64_t lookup = arm ? address & ~std::uint64_t{1} : address;
  if (return_address && lookup != 0) --lookup;
  return lookup;
}

std::expected<std::vector<ResolvedAddress>, std::string> resolve_addresses(
    const IndexedImage& image, std::span<const std::uint64_t> addresses, bool return_addresses) {
  if (auto ok = check_count(addresses); !ok) return std::unexpected(ok.error());
  return resolve_each(image, addresses, return_addresses);
}

std::expected<std::vector<ResolvedAddress>, std::string> resolve_addresses(
    std::span<const std::uint8_t> image, std::span<const std::uint64_t> addresses,
    bool return_addresses) {
  if (auto ok = check_count(addresses); !ok) return std::unexpected(ok.error());
  auto opened = open_elf_image(image);
  if (!opened) return std::unexpected(opened.error());
  return resolve_each(*opened, addresses, return_addresses);
}

}  // namespace korvane
