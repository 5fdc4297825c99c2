// libFuzzer target: opening an ELF image (sections, decompression, DWARF validation and index),
// the function list, and resolution of return addresses around the listed functions.
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> image(data, size);
  auto load = korvane::load_elf_image(image);
  if (!load) return 0;

  std::vector<std::uint64_t> addresses = {0, 1, ~std::uint64_t{0}};
  std::uint64_t previous = 0;
  for (const korvane::FunctionEntry& f : load->functions) {
    // The list ascends strictly and never holds address 0.
    if (f.address == 0 || f.address <= previous) __builtin_trap();
    previous = f.address;
    if (addresses.size() < 256) {
      addresses.push_back(f.address + 1);
      addresses.push_back(f.address + f.size);
    }
  }
  auto resolved = korvane::resolve_addresses(image, addresses, true);
  // The image opened once already; opening it again must succeed the same way.
  if (!resolved || resolved->size() != addresses.size()) __builtin_trap();
  if (!load->has_dwarf) {
    for (const auto& r : *resolved) {
      if (!r.frames.empty()) __builtin_trap();
    }
  }
  return 0;
}
