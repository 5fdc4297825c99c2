#include "dwarf/resolve.hpp"

#include "dwarf/architecture.hpp"
#include "dwarf/opened_image.hpp"

#include <fmt/format.h>

namespace korvane {

std::uint64_t lookup_address(std::uint64_t address, bool arm, bool return_address) {
  std::uint64_t lookup = arm ? address & ~std::uint64_t{1} : address;
  if (return_address && lookup != 0) --lookup;
  return lookup;
}

std::expected<std::vector<ResolvedAddress>, std::string> resolve_addresses(
    std::span<const std::uint8_t> image, std::span<const std::uint64_t> addresses,
    bool return_addresses) {
  if (addresses.size() > kMaxResolvedAddresses) {
    return std::unexpected(
        fmt::format("At most {} addresses can be resolved per request.", kMaxResolvedAddresses));
  }
  auto opened = open_elf_image(image);
  if (!opened) return std::unexpected(opened.error());
  bool arm = is_arm(opened->architecture());

  std::vector<ResolvedAddress> resolved;
  resolved.reserve(addresses.size());
  for (std::uint64_t address : addresses) {
    ResolvedAddress entry{address, {}};
    if (opened->has_dwarf() && address != 0) {
      entry.frames = opened->find_address_frames(lookup_address(address, arm, return_addresses));
    }
    resolved.push_back(std::move(entry));
  }
  return resolved;
}

}  // namespace korvane
