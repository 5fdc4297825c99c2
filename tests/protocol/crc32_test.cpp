#include "protocol/crc32.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace korvane {
namespace {

std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(Crc32, KnownValues) {
  EXPECT_EQ(crc32(as_bytes("")), 0u);
  EXPECT_EQ(crc32(as_bytes("123456789")), 0xCBF43926u);
  // Continuing the register over two halves equals one pass over the whole.
  std::uint32_t reg = crc32_update(0xFFFFFFFFu, as_bytes("12345"));
  EXPECT_EQ(crc32_update(reg, as_bytes("6789")) ^ 0xFFFFFFFFu, 0xCBF43926u);
}

}  // namespace
}  // namespace korvane
