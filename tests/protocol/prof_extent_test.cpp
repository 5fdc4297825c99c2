/*
 * Tests how find_dump_extent locates a PROF block inside a larger byte buffer: it finds the first
 * header whose version is supported, here 2 to 5, and returns its offset and total length, or
 * nothing when no complete candidate exists. The expected length depends on version, record count
 * and, for version 5 only, the metadata flag in byte 23. DumpExtentSearch is the resumable form
 * that is fed growing prefixes of one buffer; it must always answer as a fresh search of the same
 * prefix would.
 */
#include "protocol/prof_extent.hpp"
#include "support/prof_builder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A bare header start: magic, version, record count, padded to `size` bytes.
Bytes header(std::uint16_t version, std::uint16_t records, std::size_t size,
             std::uint8_t flags = 0) {
  // Version and record count are written little-endian at bytes 4 to 7, the rest is zero padding,
  // and the flags byte at offset 23 is set only when the header is at least 24 bytes long.
  Bytes h = text("PROF");
  h.push_back(static_cast<std::uint8_t>(version));
  h.push_back(static_cast<std::uint8_t>(version >> 8));
  h.push_back(static_cast<std::uint8_t>(records));
  h.push_back(static_cast<std::uint8_t>(records >> 8));
  h.resize(size, 0);
  if (size > 23) h[23] = flags;
  return h;
}

TEST(DumpExtent, MeasuresTheFirstSupportedCandidate) {
  struct Case {
    std::string name;
    Bytes buffer;
    std::optional<DumpExtent> extent;
  };
  // The v5 rows imply 48 bytes per record, since (3,145,812 − 228) / (65,535 − 2) = 48. In the
  // later-block case, byte 23 falls on the second header's 'F' (0x46), whose low bit is clear, so
  // the length is 132 as without metadata.
  const Case cases[] = {
      {"seven bytes", text("PROF\x02\x00\x03"), std::nullopt},
      {"magic in the last seven bytes", concat({text("0123456789"), text("PROF\x02\x00\x03")}),
       std::nullopt},
      {"v2, 3 records after 10 noise bytes", concat({text("noise-0123"), header(2, 3, 16)}),
       DumpExtent{10, 92}},
      {"versions 1 and 6 passed over",
       concat({header(1, 9, 16), header(6, 9, 16), header(3, 1, 24)}), DumpExtent{32, 52}},
      {"v5 with metadata flag", header(5, 2, 32, 0x01), DumpExtent{0, 228}},
      {"v5 without metadata flag", header(5, 2, 32, 0xFE), DumpExtent{0, 132}},
      {"v4 ignores the flag", header(4, 2, 28, 0x01), DumpExtent{0, 80}},
      {"v5 header of 20 bytes", header(5, 2, 20), std::nullopt},
      // The first supported candidate decides: its header runs on into the next block.
      {"later block read as header", concat({header(5, 2, 20), header(2, 0, 16)}),
       DumpExtent{0, 132}},
      {"largest block", header(5, 65535, 32, 0x01), DumpExtent{0, 3'145'812}},
      {"no magic", text("Profiler Status:\r\nEnabled: YES\r\n"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(find_dump_extent(c.buffer), c.extent) << c.name;
}

TEST(DumpExtent, BuiltSnapshotsMeasureTheirOwnLength) {
  for (std::uint16_t version = 2; version <= 5; ++version) {
    testing::ProfSpec spec = testing::sample_prof_spec(7, version);
    // Version 5 blocks get metadata here, so the flagged length is checked too.
    if (version == 5) spec.metadata = testing::ProfMetadataSpec{};
    Bytes block = testing::build_prof_block(spec);
    // The six-byte "boot\r\n" prefix sets the offset, and the "tail" bytes after the block must
    // not be counted in its length.
    EXPECT_EQ(find_dump_extent(concat({text("boot\r\n"), block, text("tail")})),
              (DumpExtent{6, block.size()}))
        << version;
  }
}

// Fed chunk by chunk, the resumable search answers exactly what a fresh search of the whole
// buffer answers, wherever the chunk boundaries cut the magic or the header.
TEST(DumpExtent, ResumedSearchAgreesWithAFreshScan) {
  // A fixed seed makes each run draw the same 300 buffers, so a failure message's round number
  // points to a reproducible case.
  std::mt19937 random(7);
  // The split pieces "PR", "OF" and "P" let the magic form across joins, and the v1 header tests
  // that an unsupported candidate is passed over.
  const Bytes pieces[] = {text("PROF"),        text("PR"),        text("OF"),
                          text("P"),           header(1, 3, 16),  header(2, 3, 16),
                          header(5, 9, 32, 1), text("xxxxxxxxxx")};
  for (int round = 0; round < 300; ++round) {
    Bytes buffer;
    for (int i = 0; i < 8; ++i) {
      const Bytes& p = pieces[random() % std::size(pieces)];
      buffer.insert(buffer.end(), p.begin(), p.end());
    }
    DumpExtentSearch search;
    // The same search object sees prefixes growing by 1 to 9 bytes from empty, so it is resumed
    // across boundaries that cut the magic or the header.
    for (std::size_t size = 0; size <= buffer.size(); size += 1 + random() % 9) {
      std::span<const std::uint8_t> seen(buffer.data(), size);
      ASSERT_EQ(search.update(seen), find_dump_extent(seen)) << round << " at " << size;
    }
  }
}

}  // namespace
}  // namespace korvane
