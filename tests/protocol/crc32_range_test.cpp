#include "protocol/crc32_range.hpp"

#include "protocol/crc32.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace korvane {
namespace {

TEST(Crc32FeedZeros, EqualsFeedingZeroBytes) {
  // Lengths chosen to use each byte of the length, alone and together.
  const std::uint32_t lengths[] = {0, 1, 7, 255, 256, 257, 65535, 65536, 524280, 0x01000001};
  std::mt19937 rng(7);
  for (std::uint32_t length : lengths) {
    SCOPED_TRACE(length);
    std::uint32_t reg = static_cast<std::uint32_t>(rng());
    std::vector<std::uint8_t> zeros(length, 0);
    EXPECT_EQ(crc32_feed_zeros(reg, length), crc32_update(reg, zeros));
  }
}

TEST(Crc32Ranges, EveryRangeInAnyOrder) {
  std::mt19937 rng(11);
  std::vector<std::uint8_t> data(100);
  for (auto& b : data) b = static_cast<std::uint8_t>(rng());
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t begin = 0; begin <= data.size(); ++begin) {
    for (std::size_t end = begin; end <= data.size(); ++end) ranges.emplace_back(begin, end);
  }
  // Registers are filled in lazily: asking far ahead first must not disturb nearer answers.
  std::shuffle(ranges.begin(), ranges.end(), rng);
  Crc32Ranges crcs(data);
  for (auto [begin, end] : ranges) {
    ASSERT_EQ(crcs.crc(begin, end), crc32(std::span(data).subspan(begin, end - begin)))
        << begin << ".." << end;
  }
}

}  // namespace
}  // namespace korvane
