// What the build-time tools share: reading a whole input file and writing bytes as C++ source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

namespace korvane::tools {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Prints "TOOL: TEXT" to standard error; returns the exit code of a failed run.
inline int fail(const char* tool, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", tool, text.c_str());
  return 1;
}

// `constexpr std::uint8_t NAME[] = {...};`, 24 values a line.
inline std::string byte_array(const std::string& name, std::span<const std::uint8_t> bytes) {
  std::string out = "constexpr std::uint8_t " + name + "[] = {";
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (k % 24 == 0) out += "\n";
    out += std::to_string(bytes[k]) + ",";
  }
  return out + "};\n";
}

}  // namespace korvane::tools
