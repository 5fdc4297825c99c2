/*
 * Decodes a stream of 8-byte event slots, some wrapped in frames with a 12-byte header (magic,
 * sequence, slot count, slot CRC) and some loose. Decoder::run walks the bytes, passing frames to
 * frame() and everything else to unframed(). Both hand events to emit, which keeps one running
 * timestamp, while skip counts the bytes given up. Every frame CRC comes from a single Crc32Ranges
 * over the whole input, so frames tried at many offsets cost one pass.
 */
#include "protocol/parse_stream.hpp"

#include "protocol/crc32_range.hpp"

#include <array>
#include <optional>

namespace korvane {
namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kSlotSize = 8;
constexpr std::uint8_t kEpoch = 4;
constexpr std::uint8_t kSync = 6;
constexpr std::uint8_t kLastEventType = 14;
// The payload that marks an unframed SYNC slot as genuine, bytes "MRTS" in the stream.
constexpr std::uint32_t kSyncMarker = 0x5354524Du;

constexpr std::array<std::string_view, kLastEventType + 1> kEventNames = {
    "",          "ENTER",         "EXIT",         "SWITCH",      "EPOCH",
    "DROP",      "SYNC",          "SLA_BREACH",   "ISR_ENTER",   "ISR_EXIT",
    "SYNC_WAIT", "SYNC_ACQUIRED", "SYNC_RELEASE", "SLEEP_ENTER", "SLEEP_EXIT"};

std::uint16_t read_u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t read_u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool is_event_type(std::uint8_t type) { return type >= 1 && type <= kLastEventType; }

bool is_frame_magic(const std::uint8_t* p) {
  return p[0] == 'S' && p[1] == 'T' && p[2] == 'F' && p[3] == 'R';
}

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> bytes, bool verify_crc)
      : bytes_(bytes), verify_crc_(verify_crc), ranges_(bytes) {}

  StreamParseResult run() {
    std::size_t pos = 0;
    while (pos < bytes_.size()) {
      std::size_t remaining = bytes_.size() - pos;
      // A frame needs its full 12-byte header; fewer bytes fall through to the slot checks.
      if (remaining >= kHeaderSize && is_frame_magic(&bytes_[pos])) {
        auto next = frame(pos);
        if (!next) break;
        pos = *next;
      } else if (remaining < kSlotSize) {
        skip(remaining);
        break;
      } else {
        pos = unframed(pos);
      }
    }
    return std::move(result_);
  }

 private:
  // Reads the frame at `pos`; returns where decoding continues, or nothing when the frame runs
  // past the end of the data.
  std::optional<std::size_t> frame(std::size_t pos) {
    StreamStats& stats = result_.stats;
    ++stats.framesReceived;
    const std::uint8_t* header = &bytes_[pos];
    std::uint16_t seq = read_u16(header + 4);
    std::uint16_t count = read_u16(header + 6);
    std::uint32_t stored_crc = read_u32(header + 8);
    std::size_t slots = pos + kHeaderSize;
    std::size_t end = slots + kSlotSize * count;
    // A frame that runs past the end ends decoding, and the rest is counted as skipped.
    if (end > bytes_.size()) {
      skip(bytes_.size() - pos);
      return std::nullopt;
    }
    if (verify_crc_ && ranges_.crc(slots, end) != stored_crc) {
      // Only the magic is stepped over: a genuine frame may start inside a rejected one.
      ++stats.framesCrcError;
      skip(4);
      return pos + 4;
    }
    // Sequence numbers wrap at 16 bits: after 65535, a frame numbered 2 counts 2 dropped frames (0
    // and 1).
    if (last_seq_ && seq != static_cast<std::uint16_t>(*last_seq_ + 1)) {
      stats.droppedFrames += static_cast<std::uint16_t>(seq - (*last_seq_ + 1));
    }
    ++stats.framesValid;
    last_seq_ = seq;
    for (std::size_t slot = slots; slot < end; slot += kSlotSize) {
      // A SYNC inside a verified frame needs no marker.
      if (is_event_type(bytes_[slot])) emit(&bytes_[slot]);
    }
    return end;
  }

  std::size_t unframed(std::size_t pos) {
    const std::uint8_t* slot = &bytes_[pos];
    std::uint8_t type = slot[0];
    if (type == 0) return pos + kSlotSize;  // filler
    // An unknown type, or a SYNC without the marker, advances one byte to look for a slot boundary
    // again.
    if (!is_event_type(type) || (type == kSync && read_u32(slot + 4) != kSyncMarker)) {
      skip(1);
      return pos + 1;
    }
    emit(slot);
    return pos + kSlotSize;
  }

  void emit(const std::uint8_t* slot) {
    StreamEvent event;
    event.eventType = slot[0];
    event.ctxId = slot[1];
    event.deltaTicks = read_u16(slot + 2);
    event.payload = read_u32(slot + 4);
    // EPOCH adds its payload and other events add their delta, so deltas 10 and 5 followed by an
    // EPOCH of 1000 stamp 10, 15 and 1015.
    time_ += event.eventType == kEpoch ? event.payload : event.deltaTicks;
    event.timestampTicks = time_;
    result_.events.push_back(event);
  }

  void skip(std::size_t count) {
    result_.stats.corruptBytesSkipped += static_cast<std::uint32_t>(count);
  }

  std::span<const std::uint8_t> bytes_;
  bool verify_crc_;
  Crc32Ranges ranges_;
  StreamParseResult result_;
  std::uint64_t time_ = 0;
  std::optional<std::uint16_t> last_seq_;
};

}  // namespace

std::string_view stream_event_name(std::uint8_t eventType) {
  // Type 0 and unknown types get an empty name.
  return eventType < kEventNames.size() ? kEventNames[eventType] : std::string_view();
}

StreamParseResult parse_stream(std::span<const std::uint8_t> bytes, bool verifyCrc) {
  return Decoder(bytes, verifyCrc).run();
}

}  // namespace korvane
