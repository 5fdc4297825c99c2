/*
 * Checks the test-support PROF builder against the format's own rules: for versions 2 to 5, with
 * and without metadata, each block has the length prof::block_size gives and ends in the
 * little-endian CRC-32 of all bytes before it. A crash header must store the length of what
 * follows it and a CRC-32 of its first 16 bytes, and explicitly set CRC values must be written as
 * given.
 */
#include "support/prof_builder.hpp"

#include "protocol/crc32.hpp"
#include "protocol/prof_format.hpp"

#include <gtest/gtest.h>

namespace korvane::testing {
namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Reads four bytes little-endian; the top byte is widened to 32 bits first because a byte of
  // 0x80 or more shifted left 24 as an int would overflow.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// The builder must agree with the extent rule and sign its blocks correctly, or every test
// built on it checks the wrong thing.
TEST(ProfBuilder, BlocksHaveTheExtentAndChecksumsOfTheirVersion) {
  for (std::uint16_t version = 2; version <= 5; ++version) {
    for (bool metadata : {false, true}) {
      ProfSpec spec = sample_prof_spec(3, version);
      if (metadata) spec.metadata = ProfMetadataSpec{};
      auto block = build_prof_block(spec);
      std::uint8_t flags = metadata ? prof::kMetadataFlag : 0;
      // The expected size adds kMetadataSize on top of block_size only below version 5 when
      // metadata is present.
      std::size_t extra = metadata && version < 5 ? prof::kMetadataSize : 0;
      ASSERT_EQ(block.size(), prof::block_size(version, flags, 3) + extra) << version;
      std::size_t end = block.size() - 4;
      EXPECT_EQ(le32(block, end), crc32(std::span(block).first(end)));
    }
  }
}

TEST(ProfBuilder, CrashHeaderCoversTheBlockAndItsOwnChecksum) {
  ProfSpec spec = sample_prof_spec(2);
  spec.crash.emplace();
  spec.crash->reason_code = 1;
  auto bytes = build_prof(spec);
  ASSERT_EQ(bytes.size(), prof::kCrashHeaderSize + build_prof_block(spec).size());
  // Bytes 12 to 15 of the crash header hold the length of the block after it, and bytes 16 to 19
  // the CRC-32 of bytes 0 to 15.
  EXPECT_EQ(le32(bytes, 12), bytes.size() - prof::kCrashHeaderSize);
  EXPECT_EQ(le32(bytes, 16), crc32(std::span(bytes).first(16)));
  // Explicit values replace the computed checksums, which is how tests build headers and trailers
  // with wrong CRCs.
  spec.crash->header_crc32 = 1;
  spec.trailer_crc32 = 2;
  bytes = build_prof(spec);
  EXPECT_EQ(le32(bytes, 16), 1u);
  EXPECT_EQ(le32(bytes, bytes.size() - 4), 2u);
}

}  // namespace
}  // namespace korvane::testing
