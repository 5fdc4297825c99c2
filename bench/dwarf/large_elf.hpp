// A large real ELF for the benchmark: a C++ program built with -g -O2 from Boost and
// standard-library code (see large_elf/), compiled once with the host g++ and kept in the build
// folder.
#pragma once

#include <filesystem>

namespace korvane::bench {

// The path of the ELF file under `folder`, building it when it is missing.
std::filesystem::path large_elf(const std::filesystem::path& folder);

}  // namespace korvane::bench
