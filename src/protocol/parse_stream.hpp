// Decoding of timeline event streams: "STFR" frames (sequence number, CRC-32, event slots) and
// unframed 8-byte event slots, in any mix.
//
// Decoding never fails: what cannot be read is stepped over and counted, so the caller gets
// every event that could be recovered together with a measure of the damage.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace korvane {

struct StreamEvent {
  std::uint8_t eventType = 0;  // 1 to 14
  std::uint8_t ctxId = 0;
  std::uint16_t deltaTicks = 0;
  std::uint32_t payload = 0;
  std::uint64_t timestampTicks = 0;  // running time after this event

  bool operator==(const StreamEvent&) const = default;
};

// Damage counters; each adds with 32-bit wrap-around.
struct StreamStats {
  std::uint32_t framesReceived = 0;
  std::uint32_t framesValid = 0;
  std::uint32_t framesCrcError = 0;
  std::uint32_t droppedFrames = 0;
  std::uint32_t corruptBytesSkipped = 0;

  bool operator==(const StreamStats&) const = default;
};

struct StreamParseResult {
  std::vector<StreamEvent> events;
  StreamStats stats;

  bool operator==(const StreamParseResult&) const = default;
};

// The name of event kind 1 to 14 ("ENTER" to "SLEEP_EXIT"); empty for any other value.
std::string_view stream_event_name(std::uint8_t eventType);

// Decodes a whole stream in time linear in its length, however it is damaged. With `verifyCrc`
// off, frames are accepted without checking their CRC.
StreamParseResult parse_stream(std::span<const std::uint8_t> bytes, bool verifyCrc);

}  // namespace korvane
