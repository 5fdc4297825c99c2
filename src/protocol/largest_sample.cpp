/*
 * Builds a snapshot of 65,535 made-up records and sends each through derive_record, as decoding
 * would. That fills in the names and histogram estimates, and the result is written in table form
 * by dump_to_json.
 */
#include "protocol/largest_sample.hpp"

#include "protocol/dump_json.hpp"

namespace korvane {

DumpParseResult largest_sample_dump() {
  DumpParseResult dump;
  dump.header.version = 5;
  // 65,535 still fits in the 16-bit count.
  dump.header.record_count = static_cast<std::uint16_t>(kLargestRecordCount);
  dump.header.frequency = 168'000'000;
  dump.header.time_mode_name = time_mode_name(0);
  dump.records.reserve(kLargestRecordCount);
  for (std::uint32_t i = 0; i < kLargestRecordCount; ++i) {
    // calls is never 0, so every average is defined.
    const std::uint32_t calls = 1 + i % 977;
    const std::uint32_t least = 40 + i % 300;
    Histogram buckets{};
    for (std::size_t k = 0; k < buckets.size(); ++k)
      buckets[k] = static_cast<std::uint16_t>((i + k) % 64);
    // Distinct functions and callers, as a large firmware's records are.
    dump.records.push_back(derive_record(0x0800'0000u + i * 16, 0x0801'0000u + (i * 7919) % 65'536,
                                         calls, std::uint64_t{calls} * (least + i % 5'000), least,
                                         least + i % 5'000 * 2, buckets));
  }
  dump.crc_valid = true;
  return dump;
}

std::string largest_sample_table_reply() {
  return dump_to_json(largest_sample_dump(), RecordForm::Table);
}

}  // namespace korvane
