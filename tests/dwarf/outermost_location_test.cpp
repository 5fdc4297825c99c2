// The function list places each function by a shortcut that skips naming the frames of its
// chain; it must land where the outermost frame of the full lookup does, at every kind of
// address: plain code, code inlined once or several times, addresses no function covers.
#include "dwarf/load_elf.hpp"
#include "dwarf/opened_image.hpp"
#include "dwarf_test_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::test {
namespace {

TEST(OutermostLocation, MatchesTheFullLookupsLastFrame) {
  struct Case {
    std::string path;
    std::uint64_t step;  // every step-th code address
  };
  const std::string elf = std::string(KORVANE_FIXTURES) + "/elf/";
  const std::vector<Case> cases = {
      {elf + "thumb_firmware.elf", 2}, {elf + "cpp_unit.elf", 1},   {elf + "big_endian.elf", 1},
      {elf + "host_x86_64.elf", 1},    {elf + "rust_names.elf", 1}, {KORVANE_OPTIMISED_ELF, 7},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = read_file(c.path);
    auto opened = open_elf_image(bytes);
    ASSERT_TRUE(opened.has_value()) << opened.error();
    auto load = load_elf_image(bytes);
    ASSERT_TRUE(load.has_value()) << load.error();
    std::size_t inlined = 0;
    for (const FunctionEntry& f : load->functions) {
      // One past the end as well: the next function, padding, or nothing at all.
      for (std::uint64_t a = f.address; a <= f.address + f.size; a += c.step) {
        std::vector<SourceFrame> frames = opened->find_address_frames(a);
        std::optional<SourceFrame> want;
        if (!frames.empty()) {
          want = frames.back();
          want->function.reset();
        }
        ASSERT_EQ(opened->find_outermost_location(a), want) << c.path << " at 0x" << std::hex << a;
        inlined += frames.size() > 1;
      }
    }
    EXPECT_GT(inlined, 0u) << c.path << " has no inlined code";
  }
}

}  // namespace
}  // namespace korvane::test
