/*
 * Serializes a ProfSpec into PROF bytes, with every integer little-endian. build_prof_block writes
 * the magic, the version, the header fields that version carries, the optional metadata block, the
 * records and a CRC-32 trailer over everything before it. build_prof then prepends a crash header
 * with its own CRC-32. Each checksum, count and length is computed unless the spec overrides it.
 */
#include "prof_builder.hpp"

#include "protocol/crc32.hpp"
#include "protocol/prof_format.hpp"

#include <algorithm>

namespace korvane::testing {
namespace {

class Writer {
 public:
  // Appends to a vector it only refers to, so the vector must outlive the Writer.
  explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

  template <class Int>
  void le(Int v) {
    for (std::size_t i = 0; i < sizeof(Int); ++i) {
      // Least significant byte first: a uint16_t 0x0102 writes 02 then 01. Widening to 64 bits
      // keeps the shift defined for every byte of an 8-byte value.
      out_.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    }
  }
  void raw(const char (&text)[4]) {
    // All four elements are written with no terminator, so the magic must be an array of exactly
    // four chars.
    for (char c : text) out_.push_back(static_cast<std::uint8_t>(c));
  }
  // `text` cut or NUL-padded to `size` bytes.
  void field(const std::string& text, std::size_t size) {
    std::size_t n = std::min(text.size(), size);
    out_.insert(out_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    out_.insert(out_.end(), size - n, 0);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

void write_record(Writer& w, std::uint16_t version, const ProfRecordSpec& r) {
  w.le(r.fn_address);
  // Version 5 records add caller_site, reserved and eight buckets: 4+4+4+4+8+4+4+16 = 48 bytes,
  // against 24 for earlier versions.
  if (version == 5) {
    w.le(r.caller_site);
    w.le(r.call_count);
    w.le(r.reserved);
  } else {
    w.le(r.call_count);
  }
  w.le(r.total_cycles);
  w.le(r.min_cycles);
  w.le(r.max_cycles);
  if (version == 5) {
    for (std::uint16_t b : r.buckets) w.le(b);
  }
}

}  // namespace

std::vector<std::uint8_t> build_prof_block(const ProfSpec& spec) {
  std::vector<std::uint8_t> out;
  std::uint16_t v = spec.version;
  std::uint8_t flags = spec.header_flags | (spec.metadata ? prof::kMetadataFlag : 0);
  out.reserve(prof::header_size(5) + prof::kMetadataSize +
              spec.records.size() * prof::record_size(v) + prof::kTrailerSize);
  Writer w(out);
  w.raw(prof::kMagic);
  w.le(v);
  // An override lets the stated count differ from the number of records actually written.
  w.le(spec.record_count.value_or(static_cast<std::uint16_t>(spec.records.size())));
  w.le(spec.frequency);
  w.le(spec.dropped_functions);
  w.le(spec.stack_overflows);
  if (v >= 3) {
    w.le(spec.unmatched_exits);
    w.le(spec.stale_frames);
    w.le(spec.context_overflows);
    w.le(spec.time_mode);
    w.le(flags);
  }
  if (v >= 4) {
    w.le(spec.probe_overhead);
    w.le(spec.nested_overhead);
  }
  if (v >= 5) w.le(spec.session_id);
  if (spec.metadata) {
    const ProfMetadataSpec& m = *spec.metadata;
    out.insert(out.end(), m.target_uuid.begin(), m.target_uuid.end());
    w.le(m.elf_checksum);
    w.le(m.build_timestamp);
    w.field(m.git_commit, 40);
    w.field(m.compiler_flags, 32);
  }
  for (const ProfRecordSpec& r : spec.records) write_record(w, v, r);
  // The trailer covers header, metadata and records alike.
  w.le(spec.trailer_crc32.value_or(crc32(out)));
  return out;
}

std::vector<std::uint8_t> build_prof(const ProfSpec& spec) {
  std::vector<std::uint8_t> block = build_prof_block(spec);
  if (!spec.crash) return block;
  const CrashHeaderSpec& c = *spec.crash;
  std::vector<std::uint8_t> out;
  out.reserve(prof::kCrashHeaderSize + block.size());
  Writer w(out);
  w.raw(prof::kCrashMagic);
  w.le(c.byte4);
  w.le(c.byte5);
  w.le(c.reason_code);
  w.le(c.timestamp);
  w.le(c.payload_len.value_or(static_cast<std::uint32_t>(block.size())));
  // The header CRC covers the 16 bytes written so far (4 magic, 1, 1, 2 reason, 4 timestamp, 4
  // length), which makes a 20-byte header.
  w.le(c.header_crc32.value_or(crc32(out)));
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

ProfSpec sample_prof_spec(std::size_t count, std::uint16_t version) {
  ProfSpec spec;
  spec.version = version;
  spec.frequency = 168'000'000;
  spec.session_id = 0x5EED0001;
  spec.time_mode = 1;
  spec.probe_overhead = 12;
  spec.nested_overhead = 4;
  spec.records.reserve(count);
  std::uint32_t state = 0x12345678;
  // xorshift32 from a fixed seed, so every run yields the same records.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  for (std::size_t i = 0; i < count; ++i) {
    ProfRecordSpec r;
    // Addresses step by 0x40 with bit 0 set: i = 2 gives 0x08000081.
    r.fn_address = 0x08000000u + static_cast<std::uint32_t>(i) * 0x40u + 1u;
    // Every seventh record, starting with the first, has caller 0; the others get an even offset
    // below 0x100000.
    r.caller_site = i % 7 == 0 ? 0 : 0x08000000u + (next() & 0xFFFFEu);
    r.call_count = 1 + next() % 5000;
    r.min_cycles = 10 + next() % 500;
    r.max_cycles = r.min_cycles + next() % 200000;
    r.total_cycles =
        std::uint64_t{r.call_count} * (r.min_cycles + (r.max_cycles - r.min_cycles) / 3);
    std::uint32_t left = r.call_count;
    for (std::size_t b = 0; b < r.buckets.size() && left > 0; ++b) {
      // Each bucket takes 0 to `left` calls and the last bucket takes the rest; the stored value
      // is capped at 0xFFFE while `left` drops by the full amount.
      std::uint32_t take = b + 1 == r.buckets.size() ? left : next() % (left + 1);
      r.buckets[b] = static_cast<std::uint16_t>(std::min<std::uint32_t>(take, 0xFFFE));
      left -= take;
    }
    spec.records.push_back(r);
  }
  return spec;
}

}  // namespace korvane::testing
