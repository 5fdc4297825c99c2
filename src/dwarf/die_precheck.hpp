// A bounds-checked walk over the unit headers, abbreviation tables and DIE trees of
// .debug_info and .debug_types, run before LLVM's DWARF reader sees them: LLVM 19 follows a
// block length or an offset past the section end without checking and then reads wild memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>

namespace korvane {

// `types` selects the .debug_types unit header (with type signature and offset).
std::expected<void, std::string> precheck_units(std::span<const std::uint8_t> units,
                                                std::span<const std::uint8_t> abbrev,
                                                bool little_endian, bool types);

// The longest unit header: 64-bit initial length, version, unit type, address size, abbreviation
// offset, type signature, type offset.
inline constexpr std::size_t kLongestUnitHeader = 12 + 2 + 1 + 1 + 8 + 8 + 8;

// The first unit's header (all but its length) from the first bytes of a section still being
// decompressed; none while fewer than `kLongestUnitHeader` bytes exist. Gives the text that
// `precheck_units` gives for the same header.
std::optional<std::expected<void, std::string>> precheck_first_unit_header(
    std::span<const std::uint8_t> produced, bool little_endian, bool types);

// The entry formats and entries of a version-5 line table header at `offset` of .debug_line:
// LLVM 19 hands each entry's form to its value reader, which has no case for an unknown form
// and runs into wild memory. Other header faults are left to LLVM, which reports them.
std::expected<void, std::string> precheck_line_table(std::span<const std::uint8_t> line,
                                                     std::uint64_t offset, bool little_endian);

}  // namespace korvane
