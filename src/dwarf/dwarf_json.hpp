// JSON texts of the firmware-symbol results.
#pragma once

#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace korvane {

// ElfLoadResult: handle, architecture, hasDwarf, functions.
std::string elf_load_result_json(std::uint64_t handle, const ElfLoad& load);

// A list of ResolvedAddress: address, frames (function, file, line, column).
std::string resolved_addresses_json(std::span<const ResolvedAddress> resolved);

}  // namespace korvane
