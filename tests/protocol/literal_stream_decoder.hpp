// The stream decoding rules transcribed step by step, with no regard for speed: every candidate
// frame gets a fresh CRC over its slots. The fast decoder must agree with it on every input.
#pragma once

#include "protocol/crc32.hpp"
#include "protocol/parse_stream.hpp"

#include <cstdint>
#include <span>

namespace korvane::reference {

// Walks the bytes once from the start. At each position a frame header is tried first, then a bare
// 8-byte little-endian event slot. Any other byte is skipped one at a time and counted as corrupt.
inline StreamParseResult literal_parse_stream(std::span<const std::uint8_t> b, bool verifyCrc) {
  auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8); };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  StreamParseResult r;
  StreamStats& s = r.stats;
  std::uint64_t time = 0;
  std::uint32_t last_seq = 0;
  bool accepted_before = false;
  auto event = [&](std::size_t at) {
    StreamEvent e{b[at], b[at + 1], static_cast<std::uint16_t>(u16(at + 2)), u32(at + 4), 0};
    // Type 4 adds its 32-bit payload to the running time instead of the 16-bit delta.
    time += e.eventType == 4 ? e.payload : e.deltaTicks;
    e.timestampTicks = time;
    r.events.push_back(e);
  };
  std::size_t pos = 0;
  while (pos < b.size()) {
    if (b.size() - pos >= 12 && b[pos] == 0x53 && b[pos + 1] == 0x54 && b[pos + 2] == 0x46 &&
        b[pos + 3] == 0x52) {
      s.framesReceived += 1;
      std::uint32_t seq = u16(pos + 4);
      std::uint32_t count = u16(pos + 6);
      std::uint32_t stored = u32(pos + 8);
      // A frame is a 12-byte header followed by count 8-byte slots. A header promising more than
      // remains ends decoding, with the rest counted as corrupt.
      std::size_t frame_end = pos + 12 + 8 * std::size_t{count};
      if (frame_end > b.size()) {
        s.corruptBytesSkipped += static_cast<std::uint32_t>(b.size() - pos);
        break;
      }
      if (verifyCrc && crc32(b.subspan(pos + 12, 8 * count)) != stored) {
        s.framesCrcError += 1;
        // A bad CRC skips only the 4 magic bytes, so a frame inside the rejected one can still be
        // found.
        s.corruptBytesSkipped += 4;
        pos += 4;
        continue;
      }
      if (accepted_before && seq != (last_seq + 1) % 65536) {
        // The gap wraps at 65536: last_seq 65535 then seq 2 gives (2 + 65536 - 65536) % 65536 = 2
        // dropped.
        s.droppedFrames += (seq + 65536 - (last_seq + 1)) % 65536;
      }
      s.framesValid += 1;
      last_seq = seq;
      accepted_before = true;
      for (std::size_t slot = pos + 12; slot < frame_end; slot += 8) {
        if (b[slot] >= 1 && b[slot] <= 14) event(slot);
      }
      pos = frame_end;
      continue;
    }
    if (b.size() - pos < 8) {
      s.corruptBytesSkipped += static_cast<std::uint32_t>(b.size() - pos);
      break;
    }
    std::uint8_t type = b[pos];
    if (type >= 1 && type <= 14) {
      // A bare type 6 slot is taken only with the sync marker as payload; otherwise decoding moves
      // on by one byte.
      if (type == 6 && u32(pos + 4) != 0x5354524Du) {
        s.corruptBytesSkipped += 1;
        pos += 1;
      } else {
        event(pos);
        pos += 8;
      }
    } else if (type == 0) {
      pos += 8;
    } else {
      s.corruptBytesSkipped += 1;
      pos += 1;
    }
  }
  return r;
}

}  // namespace korvane::reference
