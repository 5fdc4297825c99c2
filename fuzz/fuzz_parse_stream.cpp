// Fuzzes the stream decoder against the literal transcription of its rules, and writes the
// result's JSON. A fuzzer cannot forge CRCs, so each input is also tried with the CRC field of
// every frame header repaired, which opens the accepted-frame paths under CRC checking.
#include "../tests/protocol/literal_stream_decoder.hpp"
#include "protocol/crc32.hpp"
#include "protocol/parse_stream.hpp"
#include "protocol/stream_json.hpp"

#include <boost/json/parse.hpp>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void check(std::span<const std::uint8_t> bytes, bool verify_crc) {
  korvane::StreamParseResult fast = korvane::parse_stream(bytes, verify_crc);
  if (!(fast == korvane::reference::literal_parse_stream(bytes, verify_crc))) __builtin_trap();
  boost::system::error_code ec;
  boost::json::value json = boost::json::parse(korvane::stream_result_json(fast), ec);
  if (ec || json.at("events").as_array().size() != fast.events.size()) __builtin_trap();
}

// Last header first: a frame's CRC field lies before any later frame's slots, so repairing an
// earlier frame never spoils a later one, and an earlier frame's CRC covers later repairs.
std::vector<std::uint8_t> with_repaired_crcs(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
  for (std::size_t at = out.size() < 12 ? 0 : out.size() - 11; at-- > 0;) {
    if (std::memcmp(&out[at], "STFR", 4) != 0) continue;
    std::size_t count = out[at + 6] | out[at + 7] << 8;
    if (at + 12 + 8 * count > out.size()) continue;
    std::uint32_t crc = korvane::crc32(std::span(out).subspan(at + 12, 8 * count));
    for (int i = 0; i < 4; ++i) out[at + 8 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  check(bytes, true);
  check(bytes, false);
  check(with_repaired_crcs(bytes), true);
  return 0;
}
