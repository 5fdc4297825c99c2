// The function list of an ELF image: symbols, demangled names, sources from the outermost frame.
#pragma once

#include "dwarf/elf_image.hpp"
#include "dwarf/function_table.hpp"
#include "dwarf/source_frame.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct ElfLoad {
  std::string_view architecture;  // one of the static architecture names
  bool has_dwarf = false;
  std::vector<FunctionEntry> functions;  // ascending by address
};

std::expected<ElfLoad, std::string> load_elf_image(std::span<const std::uint8_t> image);

// The function list and the image opened for it, kept for later resolution.
struct IndexedLoad {
  ElfLoad load;
  ElfImage image;
};
std::expected<IndexedLoad, std::string> load_and_index_elf_image(ElfBytes bytes);

// "file:line", the file alone, or none: the outermost frame's location.
std::optional<std::string> function_source(const std::optional<SourceFrame>& outermost);

}  // namespace korvane
