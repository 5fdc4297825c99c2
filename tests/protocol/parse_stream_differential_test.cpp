// The decoder against the literal transcription of the decoding rules, over random, damaged and
// hostile streams. Inputs stay small enough for the literal decoder's quadratic CRC work.
#include "literal_stream_decoder.hpp"
#include "protocol/parse_stream.hpp"
#include "stream_builder.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace korvane {
namespace {

using testing::Bytes;
using testing::concat;
using testing::frame;
using testing::kSyncMarker;
using testing::Slot;

void expect_same(const Bytes& bytes, const std::string& what) {
  for (bool verify : {true, false}) {
    SCOPED_TRACE(what + (verify ? " (CRC checked)" : " (CRC unchecked)"));
    StreamParseResult fast = parse_stream(bytes, verify);
    StreamParseResult literal = reference::literal_parse_stream(bytes, verify);
    ASSERT_EQ(fast.stats, literal.stats);
    ASSERT_EQ(fast.events, literal.events);
  }
}

class StreamGenerator {
 public:
  explicit StreamGenerator(unsigned seed) : rng_(seed) {}

  Bytes stream() {
    Bytes out;
    std::size_t pieces = pick(0, 40);
    for (std::size_t i = 0; i < pieces; ++i) append_piece(out);
    return out;
  }

  // Flips, deletes and inserts bytes, and sometimes cuts the end off.
  Bytes damage(Bytes bytes) {
    std::size_t edits = pick(1, 6);
    for (std::size_t i = 0; i < edits && !bytes.empty(); ++i) {
      std::size_t at = pick(0, bytes.size() - 1);
      switch (pick(0, 3)) {
        case 0:
          bytes[at] ^= static_cast<std::uint8_t>(1u << pick(0, 7));
          break;
        case 1:
          bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
          break;
        case 2:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), byte());
          break;
        default:
          bytes.resize(at);
          break;
      }
    }
    return bytes;
  }

 private:
  std::size_t pick(std::size_t lo, std::size_t hi) {
    return std::uniform_int_distribution<std::size_t>(lo, hi)(rng_);
  }

  // Bytes that matter to the decoder come up far more often than chance would have them.
  std::uint8_t byte() {
    static constexpr std::uint8_t kInteresting[] = {0, 1, 4, 6, 14, 15, 'S', 'T', 'F', 'R', 0xFF};
    if (pick(0, 1)) return kInteresting[pick(0, std::size(kInteresting) - 1)];
    return static_cast<std::uint8_t>(pick(0, 255));
  }

  Slot slot() {
    Slot s;
    s.type = pick(0, 9) ? static_cast<std::uint8_t>(pick(0, 14)) : byte();
    s.ctx = byte();
    s.delta = static_cast<std::uint16_t>(pick(0, 0xFFFF));
    s.payload = s.type == 6 && pick(0, 3) ? kSyncMarker : static_cast<std::uint32_t>(rng_());
    return s;
  }

  Bytes slot_bytes(std::size_t max_count) {
    Bytes out;
    std::size_t count = pick(0, max_count);
    for (std::size_t i = 0; i < count; ++i) testing::put_slot(out, slot());
    return out;
  }

  std::uint16_t next_seq() {
    if (pick(0, 4)) return ++seq_;  // mostly in order, sometimes a jump anywhere
    return seq_ = static_cast<std::uint16_t>(pick(0, 0xFFFF));
  }

  void append_piece(Bytes& out) {
    Bytes piece;
    switch (pick(0, 9)) {
      case 0:
      case 1:
        piece = frame(next_seq(), slot_bytes(pick(0, 1) ? 4 : 40));
        break;
      case 2: {
        Bytes slots = slot_bytes(6);
        piece = frame(next_seq(), slots, crc32(slots) ^ (1u << pick(0, 31)));
        break;
      }
      case 3:
        testing::put_slot(piece, slot());
        break;
      case 4:
        piece.assign(8 * pick(1, 2), 0);
        break;
      case 5:
        for (std::size_t n = pick(1, 13); n > 0; --n) piece.push_back(byte());
        break;
      case 6:  // a magic with a partial or complete header that promises too much
        piece = frame(next_seq(), {}, static_cast<std::uint32_t>(rng_()),
                      static_cast<std::uint16_t>(pick(0, 300)));
        piece.resize(pick(4, piece.size()));
        break;
      case 7:
        piece.assign(pick(1, 30), 0xFF);
        break;
      case 8:  // frames wrapped inside a frame whose CRC is wrong
        for (std::size_t n = pick(1, 3); n > 0; --n) {
          piece = concat({piece, frame(next_seq(), slot_bytes(3))});
        }
        piece.resize(piece.size() - piece.size() % 8);
        piece = frame(next_seq(), piece, crc32(piece) ^ 1u);
        break;
      default:
        for (std::size_t n = pick(1, 8); n > 0; --n)
          piece.insert(piece.end(), {'S', 'T', 'F', 'R'});
        break;
    }
    out.insert(out.end(), piece.begin(), piece.end());
  }

  std::mt19937 rng_;
  std::uint16_t seq_ = 0xFFF0;
};

TEST(ParseStreamDifferential, RandomStreams) {
  for (unsigned seed = 0; seed < 3000; ++seed) {
    StreamGenerator gen(seed);
    expect_same(gen.stream(), "random stream, seed " + std::to_string(seed));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(ParseStreamDifferential, DamagedStreams) {
  for (unsigned seed = 0; seed < 3000; ++seed) {
    StreamGenerator gen(seed);
    expect_same(gen.damage(gen.stream()), "damaged stream, seed " + std::to_string(seed));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

Bytes repeated(std::string_view pattern, std::size_t size) {
  Bytes out(size);
  for (std::size_t i = 0; i < size; ++i)
    out[i] = static_cast<std::uint8_t>(pattern[i % pattern.size()]);
  return out;
}

TEST(ParseStreamDifferential, HostileStreams) {
  // Repeated "STFR" reads as frames of 0x5246 slots. Below a frame's length every candidate runs
  // past the end; above it, each candidate in range fails its CRC and the next one starts four
  // bytes on.
  constexpr std::size_t kRepeatedFrame = 12 + 8 * 0x5246;
  for (std::size_t size : {0, 3, 4, 11, 12, 13, 64}) {
    expect_same(repeated("STFR", size), "repeated STFR, " + std::to_string(size));
  }
  for (std::size_t extra : {0, 1, 2, 3, 5, 400}) {
    expect_same(repeated("STFR", kRepeatedFrame + extra),
                "repeated STFR, a frame's length + " + std::to_string(extra));
  }
  for (std::size_t size : {1, 7, 8, 9, 12, 4096}) {
    expect_same(Bytes(size, 0xFF), "all 0xFF, " + std::to_string(size));
  }

  Bytes good = concat({frame(1, testing::slots({{1, 0, 3, 0}, {2, 0, 4, 0}})),
                       frame(2, testing::slots({{6, 1, 1, 0}}))});
  expect_same(concat({repeated("STFR", 400), good, repeated("STFR", 400)}),
              "good frames between runs of STFR");

  // Headers promising one slot, each overlapping the next, every CRC wrong.
  Bytes overlapping;
  for (int i = 0; i < 200; ++i) {
    overlapping.insert(overlapping.end(), {'S', 'T', 'F', 'R', 0, 0, 1, 0, 'S', 'T', 'F', 'R'});
  }
  expect_same(overlapping, "overlapping one-slot frames with bad CRCs");

  Bytes three = concat({good, frame(3, testing::slots({{4, 0, 0, 99}}))});
  for (std::size_t cut = 0; cut <= three.size(); ++cut) {
    expect_same(Bytes(three.begin(), three.begin() + static_cast<std::ptrdiff_t>(cut)),
                "three frames cut after " + std::to_string(cut) + " bytes");
  }
}

}  // namespace
}  // namespace korvane
