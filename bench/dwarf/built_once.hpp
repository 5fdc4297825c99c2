// Benchmark images are built once with the host compiler and kept in the build folder.
#pragma once

#include <filesystem>
#include <string>

namespace korvane::bench {

// Returns `elf`; when it is missing, first runs the shell `command`, which must create it.
std::filesystem::path built_once(const std::filesystem::path& elf, const std::string& command);

}  // namespace korvane::bench
