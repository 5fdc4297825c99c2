// The PROF snapshot decoder: turns a captured or stored byte buffer (optionally led by a CRSH
// crash header) into one decoded snapshot, or into the text of the first check that failed.
#pragma once

#include "protocol/histogram_estimates.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

struct ExtMetadata {
  std::string target_uuid;  // 32 upper-case hexadecimal digits
  std::uint32_t elf_checksum = 0;
  std::uint32_t build_timestamp = 0;
  std::string git_commit;
  std::string compiler_flags;

  bool operator==(const ExtMetadata&) const = default;
};

struct CrashInfo {
  std::uint16_t reason_code = 0;
  std::string reason_name;
  std::uint32_t timestamp = 0;
  std::uint32_t payload_len = 0;   // as stored
  std::uint32_t header_crc32 = 0;  // as stored, whether or not it matched

  bool operator==(const CrashInfo&) const = default;
};

struct DumpHeader {
  std::uint16_t version = 0;
  std::uint16_t record_count = 0;  // as declared, also when fewer records were decoded
  std::uint32_t frequency = 0;
  std::uint16_t dropped_functions = 0;
  std::uint16_t stack_overflows = 0;
  std::uint16_t unmatched_exits = 0;
  std::uint16_t stale_frames = 0;
  std::uint16_t context_overflows = 0;
  std::uint8_t time_mode = 0;
  std::string time_mode_name;
  std::uint8_t header_flags = 0;
  std::uint64_t header_size = 0;  // offset of the first record
  std::uint16_t probe_overhead = 0;
  std::uint16_t nested_overhead = 0;
  std::uint32_t session_id = 0;
  std::optional<ExtMetadata> ext_metadata;
  std::optional<CrashInfo> crash_info;

  bool operator==(const DumpHeader&) const = default;
};

struct DumpRecord {
  std::uint32_t fn_address = 0;
  std::uint32_t caller_site = 0;
  std::string function_name;
  std::string caller_name;
  std::string source_location;
  std::uint32_t call_count = 0;
  std::uint64_t total_cycles = 0;
  std::uint32_t min_cycles = 0;
  std::uint32_t max_cycles = 0;
  double avg_cycles = 0;
  std::uint32_t jitter_cycles = 0;
  std::uint32_t stddev_cycles = 0;
  std::uint32_t p50_cycles = 0;
  std::uint32_t p99_cycles = 0;
  Histogram buckets{};

  bool operator==(const DumpRecord&) const = default;
};

struct DumpParseResult {
  DumpHeader header;
  std::vector<DumpRecord> records;
  std::uint32_t trailer_crc32 = 0;  // as stored; 0 when there is no trailer
  bool crc_valid = false;

  bool operator==(const DumpParseResult&) const = default;
};

// Decodes `bytes`. `salvage` skips the crash-header CRC check, decodes the records that fit
// when the record area is short, and reports a bad or missing trailer in `crc_valid` instead
// of failing.
std::expected<DumpParseResult, std::string> parse_dump(std::span<const std::uint8_t> bytes,
                                                       bool salvage);

// The derived fields of a record from its stored ones: names, average, jitter and the
// histogram estimates.
DumpRecord derive_record(std::uint32_t fn_address, std::uint32_t caller_site,
                         std::uint32_t call_count, std::uint64_t total_cycles,
                         std::uint32_t min_cycles, std::uint32_t max_cycles,
                         const Histogram& buckets);

std::string crash_reason_name(std::uint16_t code);
std::string time_mode_name(std::uint8_t mode);

// Decodes UTF-8, replacing each invalid sequence (its maximal valid prefix) by U+FFFD.
std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes);

}  // namespace korvane
