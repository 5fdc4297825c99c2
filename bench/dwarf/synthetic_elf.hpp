// A generated firmware-like ELF file for the benchmark: 20,000 functions with inlined helpers,
// built once with the host gcc and kept in the build folder.
#pragma once

#include <filesystem>

namespace korvane::bench {

// The path of the ELF file under `folder`, generating and compiling it when it is missing.
std::filesystem::path synthetic_elf(const std::filesystem::path& folder);

}  // namespace korvane::bench
