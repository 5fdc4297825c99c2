// Feeds arbitrary bytes to the PROF decoder (the first byte picks the salvage setting) and
// writes every decoded snapshot as JSON, which must then parse.
#include "protocol/dump_json.hpp"
#include "protocol/parse_dump.hpp"

#include <boost/json/parse.hpp>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  bool salvage = data[0] & 1;
  std::span<const std::uint8_t> bytes(data + 1, size - 1);
  auto dump = korvane::parse_dump(bytes, salvage);
  if (!dump) return 0;
  if (dump->records.size() > dump->header.record_count) std::abort();
  if (!salvage && !dump->crc_valid) std::abort();
  // Anything strict decoding accepts, salvage accepts alike.
  if (!salvage && !(*korvane::parse_dump(bytes, true) == *dump)) std::abort();
  boost::system::error_code ec;
  boost::json::parse(korvane::dump_to_json(*dump), ec);
  if (ec) std::abort();
  return 0;
}
