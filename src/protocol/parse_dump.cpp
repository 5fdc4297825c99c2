/*
 * Decodes a PROF-BIN buffer. An optional CRSH crash header is read, checked and cut off, leaving
 * the payload block it declares. Then come the PROF header fields present in its version, an
 * optional metadata block, the fixed-size records and a trailing CRC-32. Each record passes
 * through derive_record for its names and estimates. The CRC register is fed the header and each
 * record as it is decoded, so the block is read once. Any failed check returns its error text;
 * salvage relaxes the CRC and length checks.
 */
#include "protocol/parse_dump.hpp"

#include "protocol/crc32.hpp"
#include "protocol/prof_format.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace korvane {
namespace {

constexpr std::string_view kTooShort = "Dump buffer is smaller than minimum binary header prefix";

template <class Int>
Int load_le(const std::uint8_t* p) {
  Int v = 0;
  // Little-endian: byte i lands in bits 8i and up, so bytes 34 12 read as a 16-bit value give
  // 0x1234.
  for (std::size_t i = 0; i < sizeof(Int); ++i) v |= static_cast<Int>(Int{p[i]} << (8 * i));
  return v;
}

bool starts_with(std::span<const std::uint8_t> bytes, const char (&magic)[4]) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "0x" and eight upper-case hexadecimal digits.
std::string address_name(std::uint32_t address) {
  // The string starts as all '0' and is filled from the last digit back, four bits at a time, so
  // the address 0x8000010 becomes "0x08000010".
  std::string out(10, '0');
  out[1] = 'x';
  for (int i = 9; i >= 2; --i, address >>= 4)
    out[static_cast<std::size_t>(i)] = kHexDigits[address & 15];
  return out;
}

std::string hex_upper(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 15]);
  }
  return out;
}

// A fixed-size text field: the bytes up to the first NUL, or all of them.
std::string text_field(std::span<const std::uint8_t> field) {
  auto nul = std::find(field.begin(), field.end(), std::uint8_t{0});
  // Bytes after the first NUL are dropped even when they are not NUL themselves.
  return decode_utf8_lossy(field.first(static_cast<std::size_t>(nul - field.begin())));
}

std::string checksum_mismatch(std::string_view what, std::uint32_t calculated,
                              std::uint32_t expected) {
  return fmt::format("{} mismatch: calculated 0x{:08X}, expected 0x{:08X}", what, calculated,
                     expected);
}

ExtMetadata read_metadata(const std::uint8_t* p) {
  ExtMetadata m;
  // The fields read span 96 bytes from p: a 16-byte id, two 32-bit values at 16 and 20, then 40
  // and 32 bytes of text at 24 and 64.
  m.target_uuid = hex_upper({p, 16});
  m.elf_checksum = load_le<std::uint32_t>(p + 16);
  m.build_timestamp = load_le<std::uint32_t>(p + 20);
  m.git_commit = text_field({p + 24, 40});
  m.compiler_flags = text_field({p + 64, 32});
  return m;
}

DumpRecord read_record(const std::uint8_t* p, std::uint16_t version) {
  // Only version 5 stores a caller site and a histogram (eight 16-bit counts at 32). Earlier
  // records get caller 0, named "<root>", and an empty histogram; the estimates then give
  // min_cycles for the percentiles and 0 for the spread.
  if (version == 5) {
    Histogram buckets;
    for (std::size_t b = 0; b < buckets.size(); ++b)
      buckets[b] = load_le<std::uint16_t>(p + 32 + 2 * b);
    return derive_record(load_le<std::uint32_t>(p), load_le<std::uint32_t>(p + 4),
                         load_le<std::uint32_t>(p + 8), load_le<std::uint64_t>(p + 16),
                         load_le<std::uint32_t>(p + 24), load_le<std::uint32_t>(p + 28), buckets);
  }
  return derive_record(load_le<std::uint32_t>(p), 0, load_le<std::uint32_t>(p + 4),
                       load_le<std::uint64_t>(p + 8), load_le<std::uint32_t>(p + 16),
                       load_le<std::uint32_t>(p + 20), Histogram{});
}

}  // namespace

std::string crash_reason_name(std::uint16_t code) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "NONE", "HARDFAULT", "WATCHDOG", "BROWNOUT", "ASSERT", "SLA_BREACH", "USER"};
  // Codes outside the table keep their number, so 9 becomes "UNKNOWN(9)".
  if (code < kNames.size()) return std::string(kNames[code]);
  return fmt::format("UNKNOWN({})", code);
}

std::string time_mode_name(std::uint8_t mode) {
  if (mode == 0) return "wall";
  if (mode == 1) return "active";
  return fmt::format("unknown({})", mode);
}

std::string decode_utf8_lossy(std::span<const std::uint8_t> bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint8_t b = bytes[i];
    std::size_t needed = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      needed = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      needed = 2;
      // Narrowing the first continuation byte rules out overlong forms after E0 and F0, UTF-16
      // surrogates after ED, and code points above U+10FFFF after F4.
      if (b == 0xE0) lower = 0xA0;
      if (b == 0xED) upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      needed = 3;
      if (b == 0xF0) lower = 0x90;
      if (b == 0xF4) upper = 0x8F;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    // The longest run of continuation bytes that can still complete the sequence; a sequence
    // cut short is replaced as a whole and decoding resumes at the byte that broke it.
    std::size_t seen = 0;
    while (seen < needed && i + 1 + seen < bytes.size()) {
      std::uint8_t c = bytes[i + 1 + seen];
      if (c < lower || c > upper) break;
      // Only the first continuation byte has the narrowed range.
      lower = 0x80;
      upper = 0xBF;
      ++seen;
    }
    if (seen == needed) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), needed + 1);
    } else {
      out += kReplacement;
    }
    // Bytes E2 82 41 give one replacement for E2 82, then 'A', since 41 broke the sequence and is
    // decoded afresh.
    i += 1 + seen;
  }
  return out;
}

DumpRecord derive_record(std::uint32_t fn_address, std::uint32_t caller_site,
                         std::uint32_t call_count, std::uint64_t total_cycles,
                         std::uint32_t min_cycles, std::uint32_t max_cycles,
                         const Histogram& buckets) {
  DumpRecord r;
  r.fn_address = fn_address;
  r.caller_site = caller_site;
  r.function_name = address_name(fn_address);
  r.caller_name = caller_site == 0 ? "<root>" : address_name(caller_site);
  // The location is a placeholder; no symbol information is consulted here.
  r.source_location = "??:0";
  r.call_count = call_count;
  r.total_cycles = total_cycles;
  r.min_cycles = min_cycles;
  r.max_cycles = max_cycles;
  r.avg_cycles =
      call_count == 0 ? 0.0 : static_cast<double>(total_cycles) / static_cast<double>(call_count);
  r.jitter_cycles = max_cycles < min_cycles ? 0 : max_cycles - min_cycles;
  r.p50_cycles = estimate_percentile_cycles(buckets, min_cycles, max_cycles, 50);
  r.p99_cycles = estimate_percentile_cycles(buckets, min_cycles, max_cycles, 99);
  // The average must already be set, since the spread estimate checks it against min..max.
  r.stddev_cycles = estimate_stddev_cycles(buckets, min_cycles, max_cycles, r.avg_cycles);
  r.buckets = buckets;
  return r;
}

std::expected<DumpParseResult, std::string> parse_dump(std::span<const std::uint8_t> bytes,
                                                       bool salvage) {
  if (bytes.size() < prof::kPrefixSize) return std::unexpected(std::string(kTooShort));
  DumpParseResult result;
  DumpHeader& h = result.header;
  std::span<const std::uint8_t> block = bytes;
  // A buffer with the CRSH magic but too short for the crash header skips this branch and then
  // fails the PROF magic check.
  if (bytes.size() >= prof::kCrashHeaderSize && starts_with(bytes, prof::kCrashMagic)) {
    const std::uint8_t* p = bytes.data();
    CrashInfo crash;
    crash.reason_code = load_le<std::uint16_t>(p + 6);
    crash.timestamp = load_le<std::uint32_t>(p + 8);
    crash.payload_len = load_le<std::uint32_t>(p + 12);
    crash.header_crc32 = load_le<std::uint32_t>(p + 16);
    if (!salvage) {
      // The CRC covers the 16 bytes before the stored CRC at offset 16.
      std::uint32_t calculated = crc32(bytes.first(16));
      if (calculated != crash.header_crc32) {
        return std::unexpected(
            checksum_mismatch("CRSH header CRC-32", calculated, crash.header_crc32));
      }
    }
    crash.reason_name = crash_reason_name(crash.reason_code);
    std::size_t available = bytes.size() - prof::kCrashHeaderSize;
    // An overstated payload length is capped at what the buffer holds: a length of 1,000 with 600
    // bytes left yields a 600-byte block.
    block =
        bytes.subspan(prof::kCrashHeaderSize, std::min<std::size_t>(crash.payload_len, available));
    if (block.size() < prof::kPrefixSize) return std::unexpected(std::string(kTooShort));
    h.crash_info = std::move(crash);
  }
  if (!starts_with(block, prof::kMagic)) {
    return std::unexpected(std::string("Invalid magic signature (expected b\"PROF\")"));
  }
  const std::uint8_t* p = block.data();
  h.version = load_le<std::uint16_t>(p + 4);
  if (!prof::is_supported_version(h.version)) {
    return std::unexpected(fmt::format("Unsupported PROF-BIN version: {}", h.version));
  }
  std::size_t header_size = prof::header_size(h.version);
  // The header and a trailer must fit before any field past the version is read.
  if (block.size() < header_size + prof::kTrailerSize) {
    return std::unexpected(std::string("Dump buffer truncated inside header"));
  }
  h.record_count = load_le<std::uint16_t>(p + 6);
  h.frequency = load_le<std::uint32_t>(p + 8);
  h.dropped_functions = load_le<std::uint16_t>(p + 12);
  h.stack_overflows = load_le<std::uint16_t>(p + 14);
  // Fields an older version lacks keep their zero defaults; flags stay 0 before version 3.
  if (h.version >= 3) {
    h.unmatched_exits = load_le<std::uint16_t>(p + 16);
    h.stale_frames = load_le<std::uint16_t>(p + 18);
    h.context_overflows = load_le<std::uint16_t>(p + 20);
    h.time_mode = p[22];
    h.header_flags = p[23];
  }
  if (h.version >= 4) {
    h.probe_overhead = load_le<std::uint16_t>(p + 24);
    h.nested_overhead = load_le<std::uint16_t>(p + 26);
  }
  if (h.version >= 5) h.session_id = load_le<std::uint32_t>(p + 28);

  std::size_t record_start = header_size;
  if (prof::has_metadata(h.version, h.header_flags)) {
    if (block.size() < header_size + prof::kMetadataSize + prof::kTrailerSize) {
      return std::unexpected(std::string("Dump buffer truncated inside extended metadata block"));
    }
    h.ext_metadata = read_metadata(p + header_size);
    record_start += prof::kMetadataSize;
  }
  // The reported header size includes the metadata, so it is the offset of the first record.
  h.header_size = record_start;
  h.time_mode_name = time_mode_name(h.time_mode);

  std::size_t record_size = prof::record_size(h.version);
  std::size_t needed =
      record_start + std::size_t{h.record_count} * record_size + prof::kTrailerSize;
  std::size_t count = h.record_count;
  if (block.size() < needed) {
    if (!salvage) {
      return std::unexpected(fmt::format("Truncated binary dump: expected {} bytes, got {} bytes",
                                         needed, block.size()));
    }
    // Only whole records are kept: 100 bytes after the header with 40-byte records gives 2.
    count = std::min(count, (block.size() - record_start) / record_size);
  }

  // The CRC register runs along with the decoding so that the buffer is read once.
  std::uint32_t reg = crc32_update(0xFFFFFFFFu, block.first(record_start));
  result.records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = p + record_start + i * record_size;
    reg = crc32_update(reg, {at, record_size});
    result.records.push_back(read_record(at, h.version));
  }

  std::size_t end = record_start + count * record_size;
  // Reached only in salvage, since otherwise the length check guaranteed a trailer: the result
  // keeps trailer_crc32 0 and crc_valid false.
  if (block.size() - end < prof::kTrailerSize) return result;
  // The trailer is read directly after the last decoded record.
  std::uint32_t stored = load_le<std::uint32_t>(p + end);
  std::uint32_t calculated = reg ^ 0xFFFFFFFFu;
  if (!salvage && stored != calculated) {
    return std::unexpected(checksum_mismatch("CRC-32 checksum", calculated, stored));
  }
  result.trailer_crc32 = stored;
  result.crc_valid = stored == calculated;
  return result;
}

}  // namespace korvane
