/*
 * Builds large.elf under `folder` once: it writes units.def with one KORVANE_DECLARE line per
 * unit, compiles unit.cpp once per unit number plus json_src.cpp and main.cpp in parallel, links
 * them, and hands the command to built_once, which runs it only when the ELF is missing.
 */
#include "large_elf.hpp"

#include "built_once.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <thread>

namespace korvane::bench {
namespace {

// Six units of sixteen record types each give about 50 MB, most of it DWARF data.
constexpr int kUnits = 6;
constexpr int kInstances = 16;
constexpr const char* kFlags = "-std=c++20 -O2 -g";

}  // namespace

std::filesystem::path large_elf(const std::filesystem::path& folder) {
  std::filesystem::path elf = folder / "large.elf";
  if (std::filesystem::exists(elf)) return elf;
  std::filesystem::create_directories(folder);
  std::string units;
  {
    std::ofstream def(folder / "units.def");
    for (int unit = 0; unit < kUnits; ++unit) {
      def << fmt::format("KORVANE_DECLARE({})\n", unit);
      units += fmt::format("{} ", unit);
    }
  }
  std::string sources = KORVANE_LARGE_ELF_SOURCES;
  // hardware_concurrency may report 0, so at least one job is used.
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  // Each echoed line becomes one g++ -c call; the link writes large.tmp and renames it, so a
  // failed build leaves no large.elf that would pass for done.
  std::string command = fmt::format(
      "cd '{0}' || exit 1; "
      "(for u in {1}; do echo \"-DKORVANE_UNIT=$u -DKORVANE_INSTANCES={2} {3}/unit.cpp -o "
      "unit$u.o\"; "
      "done; echo \"{3}/json_src.cpp -o json_src.o\"; echo \"-I. {3}/main.cpp -o main.o\") "
      "| xargs -P {4} -L 1 g++ {5} -c && "
      "g++ -o large.tmp unit*.o json_src.o main.o && mv large.tmp large.elf",
      folder.string(), units, kInstances, sources, jobs, kFlags);
  return built_once(elf, command);
}

}  // namespace korvane::bench
