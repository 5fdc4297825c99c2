// An ELF dominated by one large compilation unit: a generated C++ source of thousands of small
// functions, each with helpers inlined into it, built with -g -O2 next to a small main unit.
// Most of the DWARF data, the line table and the functions sit in that one unit, so whatever a
// load does for one unit at a time is on its critical path.
#pragma once

#include <filesystem>

namespace korvane::bench {

// The path of the ELF file under `folder`, generating and building it when it is missing.
std::filesystem::path one_unit_elf(const std::filesystem::path& folder);

}  // namespace korvane::bench
