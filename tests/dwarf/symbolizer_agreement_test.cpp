// Resolution agrees with llvm-symbolizer --inlining on every code address of the fixtures:
// frame count, and per frame the file, line and column, and the function name of every inlined
// frame. (The symbolizer names the outermost frame from the symbol table instead of the DWARF
// data, so that one name is compared by the resolution tests.)
#include "dwarf/demangle.hpp"
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::test {
namespace {

struct Frame {
  std::string function, file, line, column;  // "" for null
  bool operator==(const Frame&) const = default;
};

void PrintTo(const Frame& f, std::ostream* os) {
  *os << f.function << "|" << f.file << "|" << f.line << "|" << f.column;
}

std::vector<std::vector<Frame>> symbolize(const std::string& fixture,
                                          const std::vector<std::uint64_t>& addresses,
                                          bool demangle) {
  std::string command = "llvm-symbolizer-19 --inlining " +
                        std::string(demangle ? "" : "--no-demangle ") +
                        "--obj=" + std::string(KORVANE_FIXTURES) + "/elf/" + fixture;
  for (std::uint64_t a : addresses)
    command += " 0x" + (std::ostringstream() << std::hex << a).str();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  pclose(pipe);

  std::vector<std::vector<Frame>> out;
  std::vector<Frame> frames;
  std::istringstream lines(text);
  std::string function, location;
  static const std::regex kLocation(R"((.*):(\d+):(\d+))");
  while (std::getline(lines, function)) {
    if (function.empty()) {
      out.push_back(std::move(frames));
      frames.clear();
      continue;
    }
    std::getline(lines, location);
    std::smatch m;
    Frame f;
    if (function != "??") f.function = function;
    if (std::regex_match(location, m, kLocation)) {
      if (m[1] != "??") f.file = m[1];
      if (m[2] != "0") f.line = m[2];
      if (m[3] != "0") f.column = m[3];
    }
    frames.push_back(f);
  }
  // A single frame with nothing known is the symbolizer's way of saying "no frames".
  for (auto& list : out) {
    if (list.size() == 1 && list[0] == Frame{}) list.clear();
  }
  return out;
}

std::vector<Frame> ours(const std::vector<SourceFrame>& frames) {
  std::vector<Frame> out;
  for (const SourceFrame& f : frames) {
    out.push_back({f.function.value_or(""), f.file.value_or(""),
                   f.line ? std::to_string(*f.line) : "",
                   f.column ? std::to_string(*f.column) : ""});
  }
  return out;
}

TEST(SymbolizerAgreement, EveryCodeAddressOfTheFixtures) {
  // The symbolizer reads legacy Rust names as C++ names: for Rust it gives the linkage names,
  // which go through our Rust demangler.
  for (std::string fixture : {"thumb_firmware.elf", "cpp_unit.elf", "big_endian.elf",
                              "host_x86_64.elf", "rust_names.elf"}) {
    bool rust = fixture.starts_with("rust");
    auto image = read_fixture(fixture);
    auto load = load_elf_image(image);
    ASSERT_TRUE(load.has_value()) << load.error();
    std::vector<std::uint64_t> addresses;
    for (const FunctionEntry& f : load->functions) {
      for (std::uint64_t a = f.address; a < f.address + f.size;
           a += load->architecture == "Arm" ? 2 : 1) {
        addresses.push_back(a);
      }
    }
    ASSERT_LE(addresses.size(), kMaxResolvedAddresses);
    auto resolved = resolve_addresses(image, addresses, false);
    ASSERT_TRUE(resolved.has_value()) << resolved.error();
    auto expected = symbolize(fixture, addresses, !rust);
    ASSERT_EQ(expected.size(), addresses.size()) << fixture;

    std::size_t inlined = 0;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
      std::vector<Frame> got = ours((*resolved)[i].frames);
      std::vector<Frame>& want = expected[i];
      ASSERT_EQ(got.size(), want.size()) << fixture << " at 0x" << std::hex << addresses[i];
      if (!want.empty()) want.back().function = got.back().function;
      for (Frame& f : want) {
        if (rust) f.function = demangle_rust(f.function).value_or(f.function);
      }
      EXPECT_EQ(got, want) << fixture << " at 0x" << std::hex << addresses[i];
      inlined += got.size() > 1;
    }
    EXPECT_GT(inlined, 0u) << fixture << " has no inlined code to compare";
  }
}

}  // namespace
}  // namespace korvane::test
