/*
 * Returns the ELF path unchanged when the file exists; otherwise creates its parent folder, runs
 * the shell command and throws unless it succeeds and the file then exists.
 */
#include "built_once.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace korvane::bench {

std::filesystem::path built_once(const std::filesystem::path& elf, const std::string& command) {
  if (std::filesystem::exists(elf)) return elf;
  std::filesystem::create_directories(elf.parent_path());
  std::fprintf(stderr, "bench_dwarf: building %s (once; a few minutes)\n", elf.c_str());
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(elf)) {
    throw std::runtime_error("cannot build " + elf.string());
  }
  return elf;
}

}  // namespace korvane::bench
