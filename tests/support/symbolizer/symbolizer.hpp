// Running llvm-symbolizer-19 --inlining over a list of addresses in one process, and setting its
// frames against ours: the yardstick of the resolution tests and the benchmark.
#pragma once

#include "dwarf/source_frame.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace korvane::symbolizer {

struct Frame {
  std::string function, file, line, column;  // "" for null
  bool operator==(const Frame&) const = default;
};

std::vector<Frame> from_source_frames(const std::vector<SourceFrame>& frames);

// The frames of every address, innermost first; none known is an empty list. `demangle` false
// gives the names as stored.
std::vector<std::vector<Frame>> symbolize(const std::filesystem::path& elf,
                                          const std::vector<std::uint64_t>& addresses,
                                          bool demangle = true);

// Why our frames may differ from the symbolizer's, by what the command promises: it names every
// frame from the DWARF data, where the symbolizer takes the outermost frame's name from the
// symbol table.
enum class Difference {
  kNone,
  // The symbol table names a compiler-made copy ("f(int) [clone .constprop.0]", "f.cold",
  // "f.part.0"); the DWARF data names the function it was made from.
  kCloneName,
  // The symbol table's name is another than the DWARF data's: an alias of the same code, or a
  // member function of a local class, which the DWARF data names without its scope.
  kOtherSymbolName,
  // No subprogram of the DWARF data covers the address: only the symbol table names it.
  kNamedOnlyBySymbolTable,
  // Anything else: a disagreement the command does not explain.
  kUnexplained,
};

Difference compare(const std::vector<Frame>& ours, const std::vector<Frame>& theirs);

const char* describe(Difference difference);

}  // namespace korvane::symbolizer
