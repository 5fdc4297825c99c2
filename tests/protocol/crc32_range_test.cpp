#include "protocol/crc32_range.hpp"

#include "protocol/crc32.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace korvane {
namespace {

TEST(Crc32Ranges, LongRanges) {
  // Lengths chosen to use each byte of the length, alone and together.
  const std::pair<std::size_t, std::size_t> ranges[] = {
      {3, 3 + 256}, {1, 1 + 65536}, {5, 5 + 524280}, {2, 2 + 0x01000001}};
  std::vector<std::uint8_t> data(0x01000003);
  std::uint32_t x = 1;
  for (auto& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  Crc32Ranges crcs(data);
  for (auto [begin, end] : ranges) {
    EXPECT_EQ(crcs.crc(begin, end), crc32(std::span(data).subspan(begin, end - begin)))
        << begin << ".." << end;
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
