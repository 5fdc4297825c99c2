// The pre-walk of DIE trees on hand-made units: nesting depth and forms.
#include "dwarf/die_precheck.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

// Abbreviation 1: a tag with children and one attribute of `form`.
std::vector<std::uint8_t> abbrevs(std::uint8_t form) { return {1, 0x11, 1, 0x03, form, 0, 0, 0}; }

// A DWARF 4 unit (32-bit little-endian) holding `dies`.
std::vector<std::uint8_t> unit(const std::vector<std::uint8_t>& dies) {
  std::uint32_t length = static_cast<std::uint32_t>(7 + dies.size());
  std::vector<std::uint8_t> out;
  out.reserve(11 + dies.size());
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(length >> shift));
  for (std::uint8_t b : {4, 0, 0, 0, 0, 0, 4})
    out.push_back(b);  // version 4, abbreviations at 0, 4-byte addresses
  for (std::uint8_t b : dies) out.push_back(b);
  return out;
}

// `depth` nested DIEs with a one-byte string attribute each, closed again.
std::vector<std::uint8_t> nested(int depth) {
  std::vector<std::uint8_t> dies;
  for (int i = 0; i < depth; ++i) dies.insert(dies.end(), {1, 'a', 0});
  dies.insert(dies.end(), depth, 0);
  return dies;
}

TEST(DiePrecheck, NestingDepthIsBounded) {
  constexpr std::uint8_t kString = 0x08;
  EXPECT_TRUE(precheck_units(unit(nested(1024)), abbrevs(kString), true, false).has_value());
  auto deep = precheck_units(unit(nested(1025)), abbrevs(kString), true, false);
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ(deep.error(), "DIE at 0xc0b nests deeper than 1024 levels");
}

TEST(DiePrecheck, ValuesMustStayInsideTheirUnit) {
  struct Case {
    std::uint8_t form;
    std::vector<std::uint8_t> die;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {0x09, {1, 0x02, 0xaa, 0xbb, 0}, nullptr},  // block, 2 bytes
      {0x09,
       {1, 0xff, 0xff, 0xff, 0xff, 0x0f, 0},
       "DIE at 0xb runs past the end of its unit"},                       // huge block
      {0x08, {1, 'a', 'b'}, "DIE at 0xb runs past the end of its unit"},  // unterminated string
      {0x16, {1, 0x0b, 0x07, 0}, nullptr},                                // indirect data1
      {0x16,
       {1, 0x16, 0x16, 0x16, 0x16, 0x16, 0x0b, 7, 0},
       "DIE at 0xb has an attribute of unknown form 0x16"},
      {0x7f, {1, 0, 0}, "DIE at 0xb has an attribute of unknown form 0x7f"},
      {0x0b, {2, 0, 0}, "DIE at 0xb uses undeclared abbreviation code 2"},
  };
  for (const Case& c : cases) {
    auto checked = precheck_units(unit(c.die), abbrevs(c.form), true, false);
    if (c.error) {
      ASSERT_FALSE(checked.has_value()) << int{c.form};
      EXPECT_EQ(checked.error(), c.error);
    } else {
      EXPECT_TRUE(checked.has_value()) << checked.error();
    }
  }
}

}  // namespace
}  // namespace korvane
