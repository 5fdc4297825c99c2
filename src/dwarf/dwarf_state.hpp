// DwarfState: the ELF images loaded by `dwarf_load_elf`, each under a numeric handle and with the
// index built at load, kept for later address resolution. At most four images; the least
// recently used one leaves first.
#pragma once

#include "dwarf/elf_image.hpp"
#include "lib/guarded.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

namespace korvane {

class ElfImageCache {
 public:
  static constexpr std::size_t kCapacity = 4;

  // Keeps `image` under a new handle (1 for the first, never reused) and drops the least
  // recently used images beyond the capacity.
  std::uint64_t insert(ElfImage image);

  // The image under `handle`, which becomes the most recently used; none when not held (the
  // order is then unchanged).
  ElfImage lookup(std::uint64_t handle);

 private:
  struct Entry {
    std::uint64_t handle;
    ElfImage image;
  };
  std::deque<Entry> images_;  // least recently used first
  std::uint64_t next_handle_ = 0;
};

class DwarfState {
 public:
  Guarded<ElfImageCache>& cache() { return cache_; }

 private:
  Guarded<ElfImageCache> cache_;
};

inline constexpr std::string_view kDwarfPoisonedText = "poisoned lock: another task failed inside";

}  // namespace korvane
