// Resolution agrees with llvm-symbolizer --inlining: frame count, and per frame the function
// name, file, line and column. The one difference the command's description allows is the
// outermost frame's name, which the symbolizer takes from the symbol table and we from the DWARF
// data: a compiler-made copy of a function is named after the function it was made from, and an
// address no DWARF subprogram covers has none.
#include "dwarf/demangle.hpp"
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"
#include "dwarf_test_support.hpp"
#include "symbolizer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvane::symbolizer {

void PrintTo(const Frame& f, std::ostream* os) {
  *os << f.function << "|" << f.file << "|" << f.line << "|" << f.column;
}

}  // namespace korvane::symbolizer

namespace korvane::test {
namespace {

using symbolizer::Difference;
using symbolizer::Frame;

struct Agreement {
  std::map<Difference, std::size_t> counts;
  std::size_t inlined = 0;
  // What the symbolizer calls the addresses we leave unnamed.
  std::vector<std::string> unnamed;
};

// Resolves `addresses` in requests of the largest size against the image indexed once, and sets
// each answer against the symbolizer's.
Agreement agree(const std::string& path, const std::vector<std::uint64_t>& addresses, bool rust) {
  Agreement result;
  auto image = load_and_index_elf_image(std::make_shared<const RawBody>(raw_body(read_file(path))));
  EXPECT_TRUE(image.has_value()) << image.error();
  if (!image) return result;
  auto expected = symbolizer::symbolize(path, addresses, !rust);
  EXPECT_EQ(expected.size(), addresses.size()) << path;
  if (expected.size() != addresses.size()) return result;
  for (std::size_t first = 0; first < addresses.size(); first += kMaxResolvedAddresses) {
    std::span<const std::uint64_t> part(
        addresses.begin() + first,
        std::min(addresses.size(), first + kMaxResolvedAddresses) - first);
    auto resolved = resolve_addresses(*image->image, part, false);
    EXPECT_TRUE(resolved.has_value()) << resolved.error();
    if (!resolved) return result;
    for (std::size_t i = 0; i < part.size(); ++i) {
      std::vector<Frame> got = symbolizer::from_source_frames((*resolved)[i].frames);
      std::vector<Frame> want = expected[first + i];
      // The symbolizer reads legacy Rust names as C++ names: it is asked for the linkage names,
      // which go through our Rust demangler.
      for (Frame& f : want) {
        if (rust) f.function = demangle_rust(f.function).value_or(f.function);
      }
      Difference d = symbolizer::compare(got, want);
      ++result.counts[d];
      EXPECT_NE(d, Difference::kUnexplained) << path << " at 0x" << std::hex << part[i]
                                             << "\nours:   " << ::testing::PrintToString(got)
                                             << "\ntheirs: " << ::testing::PrintToString(want);
      result.inlined += got.size() > 1;
      if (d == Difference::kNamedOnlyBySymbolTable) result.unnamed.push_back(want.back().function);
    }
  }
  return result;
}

// Every address of every function, up to `limit` addresses.
std::vector<std::uint64_t> code_addresses(const ElfLoad& load, std::size_t limit,
                                          std::size_t step) {
  std::vector<std::uint64_t> addresses;
  for (const FunctionEntry& f : load.functions) {
    for (std::uint64_t a = f.address; a < f.address + f.size && addresses.size() < limit;
         a += step) {
      addresses.push_back(a);
    }
  }
  return addresses;
}

TEST(SymbolizerAgreement, EveryCodeAddressOfTheFixtures) {
  for (std::string fixture : {"thumb_firmware.elf", "cpp_unit.elf", "big_endian.elf",
                              "host_x86_64.elf", "rust_names.elf"}) {
    std::string path = std::string(KORVANE_FIXTURES) + "/elf/" + fixture;
    auto load = load_elf_image(read_fixture(fixture));
    ASSERT_TRUE(load.has_value()) << load.error();
    auto addresses =
        code_addresses(*load, kMaxResolvedAddresses, load->architecture == "Arm" ? 2 : 1);
    Agreement result = agree(path, addresses, fixture.starts_with("rust"));
    EXPECT_GT(result.inlined, 0u) << fixture << " has no inlined code to compare";
  }
}

// A C++ program built with -g -O2 from Boost and standard-library code: clones, split-off cold
// parts and deep inlining, as real firmware has them.
TEST(SymbolizerAgreement, ARealOptimisedProgram) {
  std::string path = KORVANE_OPTIMISED_ELF;
  auto load = load_elf_image(read_file(path));
  ASSERT_TRUE(load.has_value()) << load.error();
  Agreement result = agree(path, code_addresses(*load, 60'000, 3), false);
  EXPECT_GT(result.inlined, 10'000u);
  EXPECT_GT(result.counts[Difference::kCloneName], 0u) << "no compiler-made copies to compare";
  // Parts the compiler split off a function are covered by its subprogram's address ranges and
  // named from it; what stays unnamed is code no subprogram describes (thunks).
  for (const std::string& name : result.unnamed) {
    EXPECT_EQ(name.find(".cold"), std::string::npos) << name;
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace korvane::test
