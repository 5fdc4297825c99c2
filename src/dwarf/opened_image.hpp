// An ELF image opened for reading: the parsed file, its debug sections (decompressed where
// stored compressed) and, when it carries DWARF data, the address-to-source index.
//
// Opening validates the DWARF data eagerly (unit headers, DIE trees, line tables, address
// ranges): the DWARF reader itself shrugs off damage and would answer with quietly wrong or
// missing locations.
#pragma once

#include "dwarf/function_table.hpp"
#include "dwarf/source_frame.hpp"

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

class OpenedImage {
 public:
  OpenedImage(OpenedImage&&) noexcept;
  OpenedImage& operator=(OpenedImage&&) noexcept;
  ~OpenedImage();

  std::string_view architecture() const;
  bool has_dwarf() const;

  // The load is over and the image is kept: its decompressed sections leave the budget shared by
  // loads in progress (the image cache bounds what kept images hold).
  void end_load();

  // The frames that contain `address`, innermost first; without DWARF data, none.
  std::vector<SourceFrame> find_address_frames(std::uint64_t address) const;
  // The outermost of those frames, its location only; none without DWARF data or frames.
  std::optional<SourceFrame> find_outermost_location(std::uint64_t address) const;

  struct Impl;

 private:
  friend std::expected<OpenedImage, std::string> open_elf_image(
      std::span<const std::uint8_t> bytes);
  explicit OpenedImage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// `bytes` must outlive the opened image.
std::expected<OpenedImage, std::string> open_elf_image(std::span<const std::uint8_t> bytes);

// The static symbol table (".symtab") in table order, empty when the file has none, and the
// architecture; the debug sections are not read. Names point into `bytes`.
struct ElfSymbols {
  std::string_view architecture;
  std::vector<ElfSymbol> symbols;
};
std::expected<ElfSymbols, std::string> read_elf_symbols(std::span<const std::uint8_t> bytes);

}  // namespace korvane
