// Builds event streams byte by byte: slots, and frames with the right CRC and slot count unless
// told otherwise, for tests and benchmarks.
#pragma once

#include "protocol/crc32.hpp"
#include "protocol/parse_stream.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <vector>

namespace korvane::testing {

using Bytes = std::vector<std::uint8_t>;

struct Slot {
  std::uint8_t type = 0;
  std::uint8_t ctx = 0;
  std::uint16_t delta = 0;
  std::uint32_t payload = 0;
};

inline constexpr std::uint32_t kSyncMarker = 0x5354524Du;

inline void put_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void put_u32(Bytes& out, std::uint32_t v) {
  put_u16(out, static_cast<std::uint16_t>(v));
  put_u16(out, static_cast<std::uint16_t>(v >> 16));
}

inline void put_slot(Bytes& out, const Slot& s) {
  out.push_back(s.type);
  out.push_back(s.ctx);
  put_u16(out, s.delta);
  put_u32(out, s.payload);
}

// Unframed slots, back to back.
inline Bytes slots(std::initializer_list<Slot> list) {
  Bytes out;
  for (const Slot& s : list) put_slot(out, s);
  return out;
}

// A frame around `slot_bytes`. Its stored CRC defaults to the CRC-32 of the slot bytes and its
// count to the number of whole slots given.
inline Bytes frame(std::uint16_t seq, const Bytes& slot_bytes,
                   std::optional<std::uint32_t> crc = {}, std::optional<std::uint16_t> count = {}) {
  Bytes out = {'S', 'T', 'F', 'R'};
  put_u16(out, seq);
  put_u16(out, count.value_or(static_cast<std::uint16_t>(slot_bytes.size() / 8)));
  put_u32(out, crc.value_or(crc32(slot_bytes)));
  out.insert(out.end(), slot_bytes.begin(), slot_bytes.end());
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace korvane::testing

namespace korvane {

// Readable failure messages for GoogleTest.
inline void PrintTo(const StreamEvent& e, std::ostream* os) {
  *os << "{type " << int{e.eventType} << ", ctx " << int{e.ctxId} << ", delta " << e.deltaTicks
      << ", payload " << e.payload << ", time " << e.timestampTicks << "}";
}

inline void PrintTo(const StreamStats& s, std::ostream* os) {
  *os << "{received " << s.framesReceived << ", valid " << s.framesValid << ", crcError "
      << s.framesCrcError << ", dropped " << s.droppedFrames << ", corruptSkipped "
      << s.corruptBytesSkipped << "}";
}

}  // namespace korvane
