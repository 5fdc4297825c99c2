// Builds PROF snapshots byte by byte for tests and the simulated target: any version 2 to 5,
// with or without the extended metadata block and the crash header, with correct checksums by
// default and any of them overridable to make damaged snapshots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

struct ProfRecordSpec {
  std::uint32_t fn_address = 0;
  std::uint32_t caller_site = 0;  // written in version 5 only
  std::uint32_t call_count = 0;
  std::uint32_t reserved = 0;  // version 5 only; decoders ignore it
  std::uint64_t total_cycles = 0;
  std::uint32_t min_cycles = 0;
  std::uint32_t max_cycles = 0;
  std::array<std::uint16_t, 8> buckets{};  // version 5 only
};

struct ProfMetadataSpec {
  std::array<std::uint8_t, 16> target_uuid{};
  std::uint32_t elf_checksum = 0;
  std::uint32_t build_timestamp = 0;
  // Raw bytes, NUL-padded or cut to the field's 40 and 32 bytes.
  std::string git_commit;
  std::string compiler_flags;
};

struct CrashHeaderSpec {
  std::uint8_t byte4 = 0;
  std::uint8_t byte5 = 0;
  std::uint16_t reason_code = 0;
  std::uint32_t timestamp = 0;
  std::optional<std::uint32_t> payload_len;   // default: the PROF block's length
  std::optional<std::uint32_t> header_crc32;  // default: the correct CRC-32 of bytes 0 to 15
};

struct ProfSpec {
  std::uint16_t version = 5;
  std::optional<std::uint16_t> record_count;  // default: records.size()
  std::uint32_t frequency = 0;
  std::uint16_t dropped_functions = 0;
  std::uint16_t stack_overflows = 0;
  std::uint16_t unmatched_exits = 0;    // version 3 on
  std::uint16_t stale_frames = 0;       // version 3 on
  std::uint16_t context_overflows = 0;  // version 3 on
  std::uint8_t time_mode = 0;           // version 3 on
  // Version 3 on. Bit 0 is set as well whenever `metadata` is given.
  std::uint8_t header_flags = 0;
  std::uint16_t probe_overhead = 0;   // version 4 on
  std::uint16_t nested_overhead = 0;  // version 4 on
  std::uint32_t session_id = 0;       // version 5
  // Written right after the header whenever given, whatever the version.
  std::optional<ProfMetadataSpec> metadata;
  std::vector<ProfRecordSpec> records;
  std::optional<std::uint32_t> trailer_crc32;  // default: the correct CRC-32
  std::optional<CrashHeaderSpec> crash;        // prepended when given
};

// The snapshot's bytes: crash header (if any), PROF block, trailer.
std::vector<std::uint8_t> build_prof(const ProfSpec& spec);

// The PROF block alone (no crash header).
std::vector<std::uint8_t> build_prof_block(const ProfSpec& spec);

// A typical version-5 snapshot of `count` records with varied, plausible values.
ProfSpec sample_prof_spec(std::size_t count, std::uint16_t version = 5);

}  // namespace korvane::testing
