/*
 * Builds the PROF decoding corpus, in which each case has input bytes, a salvage flag and either
 * an expected decode result or an expected error text. Expected results come from expect, which
 * derives them from the spec rather than by decoding bytes, while build_prof makes the bytes from
 * the same spec. Cases whose bytes are changed after building adjust a copy of expect's result by
 * hand. The group functions add cases in a fixed order, and prof_decode_cases returns them in that
 * order.
 */
#include "cases.hpp"

#include "protocol/crc32.hpp"
#include "protocol/prof_format.hpp"
#include "support/prof_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <span>
#include <utility>

namespace korvane::testing {
namespace {

std::uint32_t le32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian 32-bit read; the top byte is widened first so that shifting it by 24 does not
  // overflow a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

std::string cut_at_nul(const std::string& text, std::size_t size) {
  // Clamps to the field's width, then stops at the first NUL: "abc\0def" gives "abc", and text
  // with no NUL keeps the whole clamped width.
  std::string t = text.substr(0, std::min(text.size(), size));
  return t.substr(0, t.find('\0'));
}

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Two uppercase hex digits per byte, in byte order.
  for (std::uint8_t b : bytes) out += fmt::format("{:02X}", b);
  return out;
}

// What a snapshot built from `s` must decode to, worked out from its description rather than from
// the bytes. Text fields are taken as given, so cases with invalid UTF-8 state their texts.
DumpParseResult expect(const ProfSpec& s) {
  DumpParseResult r;
  DumpHeader& h = r.header;
  std::uint16_t v = s.version;
  h.version = v;
  // The header states the override count when one is given, not the number of records present.
  h.record_count = s.record_count.value_or(static_cast<std::uint16_t>(s.records.size()));
  h.frequency = s.frequency;
  h.dropped_functions = s.dropped_functions;
  h.stack_overflows = s.stack_overflows;
  if (v >= 3) {
    h.unmatched_exits = s.unmatched_exits;
    h.stale_frames = s.stale_frames;
    h.context_overflows = s.context_overflows;
    h.time_mode = s.time_mode;
    // Expected flags include the metadata bit exactly as build_prof_block sets it; below version 3
    // no flags are set here.
    h.header_flags = s.header_flags | (s.metadata ? prof::kMetadataFlag : 0);
  }
  // Mode 0 is named wall and mode 1 active; any other mode, such as 2, is named unknown(2).
  h.time_mode_name = h.time_mode == 0   ? "wall"
                     : h.time_mode == 1 ? "active"
                                        : fmt::format("unknown({})", h.time_mode);
  if (v >= 4) {
    h.probe_overhead = s.probe_overhead;
    h.nested_overhead = s.nested_overhead;
  }
  if (v == 5) h.session_id = s.session_id;
  h.header_size = prof::header_size(v);
  // Only version 5 reads the metadata block, and only when bit 0 of the flags is set; versions 3
  // and 4 expect none even with the bit set.
  if (v == 5 && (h.header_flags & 1)) {
    const ProfMetadataSpec& m = *s.metadata;
    h.ext_metadata = ExtMetadata{hex(m.target_uuid), m.elf_checksum, m.build_timestamp,
                                 cut_at_nul(m.git_commit, 40), cut_at_nul(m.compiler_flags, 32)};
    // The metadata block moves the records: 32 header bytes plus 96 metadata bytes (16 + 4 + 4 +
    // 40 + 32) put them at offset 128.
    h.header_size += prof::kMetadataSize;
  }
  if (s.crash) {
    // A copy with the header CRC reset rebuilds the bytes a sound header would have, giving the
    // payload length at offset 12 and the correct CRC at offset 16; a stored override is expected
    // as given.
    ProfSpec sound = s;
    sound.crash->header_crc32.reset();
    std::vector<std::uint8_t> bytes = build_prof(sound);
    h.crash_info = CrashInfo{s.crash->reason_code, "", s.crash->timestamp, le32_at(bytes, 12),
                             s.crash->header_crc32.value_or(le32_at(bytes, 16))};
    static const char* const kNames[] = {"NONE",   "HARDFAULT",  "WATCHDOG", "BROWNOUT",
                                         "ASSERT", "SLA_BREACH", "USER"};
    std::uint16_t code = s.crash->reason_code;
    // Codes index the name table, so codes 0 to 6 are named, while 7 and 65535 become UNKNOWN(7)
    // and UNKNOWN(65535).
    h.crash_info->reason_name = code < 7 ? kNames[code] : fmt::format("UNKNOWN({})", code);
  }
  for (const ProfRecordSpec& rec : s.records) {
    // Caller site and buckets exist only in version 5, so earlier versions expect 0 and an empty
    // histogram.
    r.records.push_back(derive_record(rec.fn_address, v == 5 ? rec.caller_site : 0, rec.call_count,
                                      rec.total_cycles, rec.min_cycles, rec.max_cycles,
                                      v == 5 ? rec.buckets : Histogram{}));
  }
  // The correct trailer comes from a rebuild without the override. crc_valid holds only when the
  // stored value equals it, so an override equal to the correct CRC still counts as valid.
  ProfSpec sound = s;
  sound.trailer_crc32.reset();
  std::vector<std::uint8_t> block = build_prof_block(sound);
  std::uint32_t correct = le32_at(block, block.size() - 4);
  r.trailer_crc32 = s.trailer_crc32.value_or(correct);
  r.crc_valid = r.trailer_crc32 == correct;
  return r;
}

ProfRecordSpec record(std::uint32_t fn, std::uint32_t caller, std::uint32_t calls,
                      std::uint64_t total, std::uint32_t min, std::uint32_t max,
                      Histogram buckets = {}) {
  ProfRecordSpec r;
  r.fn_address = fn;
  r.caller_site = caller;
  r.call_count = calls;
  r.total_cycles = total;
  r.min_cycles = min;
  r.max_cycles = max;
  r.buckets = buckets;
  return r;
}

// A small snapshot with every header field set, so that a field read from the wrong offset
// or in the wrong version shows.
ProfSpec full_spec(std::uint16_t version) {
  // Each record's total divided by its count lies between its min and max, e.g. 70 / 10 = 7 within
  // 2..12, and its buckets sum to its call count.
  ProfSpec s;
  s.version = version;
  s.frequency = 168'000'000;
  s.dropped_functions = 3;
  s.stack_overflows = 1;
  s.unmatched_exits = 4;
  s.stale_frames = 5;
  s.context_overflows = 6;
  s.time_mode = 1;
  s.probe_overhead = 14;
  s.nested_overhead = 9;
  s.session_id = 0xCAFEF00D;
  s.records = {
      record(0x08000201, 0, 10, 70, 2, 12, {10, 0, 0, 0, 0, 0, 0, 0}),
      record(0x08000401, 0x08000213, 2, 2000, 100, 2000, {0, 0, 1, 0, 1, 0, 0, 0}),
      record(0x080007FF, 0x08000455, 3, 10, 1, 7, {3, 0, 0, 0, 0, 0, 0, 0}),
  };
  return s;
}

ProfMetadataSpec sample_metadata() {
  ProfMetadataSpec m;
  for (std::size_t i = 0; i < m.target_uuid.size(); ++i) {
    // UUID bytes step by 0x11 from 0x0F and wrap at 8 bits: 0x0F, 0x20, 0x31, and so on up to 0x0E
    // for the last.
    m.target_uuid[i] = static_cast<std::uint8_t>(0x0F + i * 0x11);
  }
  m.elf_checksum = 0xDEADBEEF;
  m.build_timestamp = 1'765'000'000;
  m.git_commit = "3f9c2e1d";
  m.compiler_flags = "-O2 -mcpu=cortex-m4";
  return m;
}

class Corpus {
 public:
  // Takes bytes and expected result separately, for cases whose bytes were altered after building.
  void ok(std::string name, std::string description, std::vector<std::uint8_t> input, bool salvage,
          DumpParseResult expected) {
    cases_.push_back(
        {std::move(name), std::move(description), std::move(input), salvage, std::move(expected)});
  }
  void ok(std::string name, std::string description, const ProfSpec& spec, bool salvage = false) {
    // Bytes and expected result both come from one spec, so they cannot drift apart.
    ok(std::move(name), std::move(description), build_prof(spec), salvage, expect(spec));
  }
  void err(std::string name, std::string description, std::vector<std::uint8_t> input, bool salvage,
           std::string text) {
    cases_.push_back(
        {std::move(name), std::move(description), std::move(input), salvage, std::move(text)});
  }
  // Moves the collected cases out, in the order they were added.
  std::vector<DecodeCase> take() { return std::move(cases_); }

 private:
  std::vector<DecodeCase> cases_;
};

// The byte values of the text, without a terminating NUL.
std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

void failures(Corpus& c) {
  // Five bytes, four of magic and one of version, fall below the 6-byte prefix; the case fails
  // even with salvage on.
  c.err("fail-01-buffer-5-bytes", "a buffer below the 6-byte prefix", bytes_of("PROF\x02"), true,
        "Dump buffer is smaller than minimum binary header prefix");
  c.err("fail-01-buffer-empty", "an empty buffer", {}, false,
        "Dump buffer is smaller than minimum binary header prefix");

  ProfSpec crashed = full_spec(5);
  crashed.crash.emplace();
  crashed.crash->reason_code = 1;
  crashed.crash->header_crc32 = 0x12345678;
  auto bad_crash = build_prof(crashed);
  // crash_crc is the correct CRC of the first 16 bytes, which the message reports as calculated
  // against the stored 0x12345678.
  std::uint32_t crash_crc = crc32(std::span(bad_crash).first(16));
  c.err("fail-02-crash-header-crc", "strict decoding checks the crash header's CRC-32", bad_crash,
        false,
        fmt::format("CRSH header CRC-32 mismatch: calculated 0x{:08X}, expected 0x12345678",
                    crash_crc));
  auto bad_crash_bad_magic = bad_crash;
  // Offset 20 is the first byte of the PROF magic, right after the 20-byte crash header; the
  // expected error is still the CRC one.
  bad_crash_bad_magic[20] = 'X';
  c.err("fail-02-crash-header-crc-before-magic",
        "the crash header's CRC-32 is tested before the PROF magic", bad_crash_bad_magic, false,
        fmt::format("CRSH header CRC-32 mismatch: calculated 0x{:08X}, expected 0x12345678",
                    crash_crc));

  ProfSpec header_only = full_spec(5);
  header_only.crash.emplace();
  header_only.crash->reason_code = 2;
  auto crash_alone = build_prof(header_only);
  crash_alone.resize(prof::kCrashHeaderSize);
  c.err("fail-03-crash-header-alone", "a 20-byte crash header with nothing behind it", crash_alone,
        false, "Dump buffer is smaller than minimum binary header prefix");
  // A declared payload of 5 bytes is below the prefix no matter how many bytes follow, and salvage
  // does not help.
  header_only.crash->payload_len = 5;
  c.err("fail-03-crash-payload-len-5",
        "a crash header whose declared payload is below the 6-byte prefix", build_prof(header_only),
        true, "Dump buffer is smaller than minimum binary header prefix");

  const std::string magic_text = "Invalid magic signature (expected b\"PROF\")";
  auto wrong_magic = build_prof(full_spec(5));
  // There is no crash header here, so offset 3 is the magic's last byte.
  wrong_magic[3] = 'X';
  c.err("fail-04-magic", "a block that does not begin with PROF", wrong_magic, true, magic_text);
  auto short_crash = build_prof(header_only);
  // header_only still declares payload 5; at 19 bytes the buffer is one short of a crash header
  // and is read as a PROF block.
  short_crash.resize(19);
  c.err("fail-04-crash-magic-19-bytes",
        "a 19-byte buffer is never taken as a crash header, so CRSH fails the magic test",
        short_crash, false, magic_text);

  for (std::uint16_t version : {1, 6, 0xFFFF}) {
    ProfSpec s = full_spec(5);
    auto bytes = build_prof(s);
    // Patches the little-endian version at offsets 4 and 5; the trailer no longer matches, but the
    // version error is the one expected.
    bytes[4] = static_cast<std::uint8_t>(version);
    bytes[5] = static_cast<std::uint8_t>(version >> 8);
    c.err(fmt::format("fail-05-version-{}", version), "an unsupported header version", bytes, true,
          fmt::format("Unsupported PROF-BIN version: {}", version));
  }

  auto v2_prefix = build_prof(full_spec(2));
  v2_prefix.resize(6);
  c.err("fail-06-header-v2-6-bytes", "a version-2 block of only magic and version", v2_prefix,
        false, "Dump buffer truncated inside header");
  for (std::uint16_t version = 2; version <= 5; ++version) {
    auto bytes = build_prof(full_spec(version));
    // Header plus 3 bytes is one byte short of header plus the 4-byte trailer; for version 4 that
    // is 28 + 3 = 31 bytes.
    bytes.resize(prof::header_size(version) + 3);
    c.err(fmt::format("fail-06-header-v{}-one-short", version),
          "a block one byte short of header and trailer", bytes, true,
          "Dump buffer truncated inside header");
  }

  ProfSpec meta = full_spec(5);
  meta.metadata = sample_metadata();
  meta.records.clear();
  auto meta_131 = build_prof(meta);
  // 131 is one short of the 132 bytes of header, metadata and trailer.
  meta_131.resize(131);
  c.err("fail-07-metadata-131-bytes", "a version-5 block with the metadata flag and 131 bytes",
        meta_131, true, "Dump buffer truncated inside extended metadata block");

  auto cut = build_prof(full_spec(5));
  cut.resize(cut.size() - 1);
  // The expected length is that of the uncut block, one more than what is left.
  c.err("fail-08-record-area-short", "strict decoding of a block that lacks one trailer byte", cut,
        false,
        fmt::format("Truncated binary dump: expected {} bytes, got {} bytes", cut.size() + 1,
                    cut.size()));
  meta.record_count = 65535;
  auto largest = build_prof(meta);
  // The message must carry 128 + 65535 × 48 + 4 = 3145812.
  largest.resize(132);
  c.err("fail-08-record-area-largest-need",
        "the largest needed length (128 + 65535 x 48 + 4) does not overflow", largest, false,
        "Truncated binary dump: expected 3145812 bytes, got 132 bytes");
  ProfSpec clipped = full_spec(4);
  clipped.crash.emplace();
  clipped.crash->payload_len = 60;
  // Version 4 needs 28 header bytes + 3 records × 24 + 4 trailer bytes = 104, but the declared
  // payload caps the block at 60.
  c.err("fail-08-record-area-short-clipped-payload",
        "behind a crash header the block's length is the declared payload, not the buffer's",
        build_prof(clipped), false, "Truncated binary dump: expected 104 bytes, got 60 bytes");

  ProfSpec flipped = full_spec(5);
  auto damaged = build_prof(flipped);
  std::uint32_t sound_crc = le32_at(damaged, damaged.size() - 4);
  // Offset 40 is 8 bytes into record 0, the low byte of its callCount, so 10 becomes 26.
  damaged[40] ^= 0x10;
  // The calculated CRC covers the damaged bytes before the trailer; the expected one is the stored
  // sound value.
  std::uint32_t damaged_crc = crc32(std::span(damaged).first(damaged.size() - 4));
  c.err("fail-09-trailer-crc", "a flipped bit in a record fails the trailer CRC-32", damaged, false,
        fmt::format("CRC-32 checksum mismatch: calculated 0x{:08X}, expected 0x{:08X}", damaged_crc,
                    sound_crc));
}

void versions(Corpus& c) {
  for (std::uint16_t version = 2; version <= 5; ++version) {
    c.ok(fmt::format("version-{}", version),
         "every header field of the version set; later fields read as 0", full_spec(version));
  }
  ProfSpec meta = full_spec(5);
  meta.metadata = sample_metadata();
  c.ok("version-5-metadata", "the extended metadata block moves the records to offset 128", meta);
  for (std::uint16_t version : {3, 4}) {
    ProfSpec s = full_spec(version);
    // The flag claims metadata but the spec holds none, so no block is written and none is
    // expected.
    s.header_flags = 1;
    c.ok(fmt::format("version-{}-flag-without-metadata", version),
         "versions 3 and 4 never read a metadata block, whatever their flags say", s);
  }
  ProfSpec flags = full_spec(5);
  // 0xFE sets every flag bit except bit 0.
  flags.header_flags = 0xFE;
  c.ok("version-5-other-flags", "flag bits other than bit 0 add no metadata block", flags);

  ProfSpec empty = full_spec(5);
  empty.records.clear();
  c.ok("records-none", "recordCount 0: the trailer is the CRC-32 of the header", empty);
  empty.metadata = sample_metadata();
  // 32 header + 96 metadata + 4 trailer = 132.
  c.ok("records-none-metadata-132-bytes",
       "exactly 132 bytes: header, metadata block and trailer, no records", empty);

  for (std::uint8_t mode : {0, 2, 255}) {
    // Version 3 is the earliest version that carries a time mode.
    ProfSpec s = full_spec(3);
    s.time_mode = mode;
    c.ok(fmt::format("time-mode-{}", mode), "time modes other than 0 and 1 are named unknown", s);
  }
}

void crash_reasons(Corpus& c) {
  for (std::uint16_t code : {0, 1, 2, 3, 4, 5, 6, 7, 65535}) {
    ProfSpec s = full_spec(5);
    s.crash.emplace();
    s.crash->byte4 = 0xA5;
    s.crash->byte5 = 0x5A;
    s.crash->reason_code = code;
    // Timestamps differ per code: code 1 gives 0x02040608, and large codes wrap modulo 2^32.
    s.crash->timestamp = 0x01020304u * (code + 1u);
    c.ok(fmt::format("crash-reason-{}", code), "a crash header with its reason named", s);
  }
  ProfSpec longer = full_spec(2);
  longer.crash.emplace();
  longer.crash->reason_code = 4;
  // A version-2 block with 3 records is 16 + 72 + 4 = 92 bytes, far below the declared 4000.
  longer.crash->payload_len = 4000;
  c.ok("crash-payload-len-beyond-buffer",
       "a declared payload longer than the buffer decodes the bytes that are there", longer);
  ProfSpec shorter = full_spec(3);
  shorter.crash.emplace();
  shorter.crash->reason_code = 6;
  auto with_tail = build_prof(shorter);
  // The appended bytes lie beyond the declared payload, which still equals the block's length, so
  // the plain expect(shorter) result applies.
  with_tail.insert(with_tail.end(), {'P', 'R', 'O', 'F', 0xFF, 0xFF});
  c.ok("crash-payload-len-before-end", "bytes beyond the declared payload are ignored", with_tail,
       false, expect(shorter));
}

void trailing_bytes(Corpus& c) {
  ProfSpec s = full_spec(4);
  auto bytes = build_prof(s);
  // The expected result is that of the untouched spec.
  bytes.insert(bytes.end(), 7, 0xEE);
  c.ok("bytes-after-trailer", "bytes after the trailer are ignored", bytes, false, expect(s));
}

void salvage(Corpus& c) {
  ProfSpec crashed = full_spec(5);
  crashed.crash.emplace();
  crashed.crash->reason_code = 3;
  // expect takes the override as the stored CRC, so the salvaged result must show the override,
  // not the correct value.
  crashed.crash->header_crc32 = 0xBADC0DE5;
  c.ok("salvage-crash-header-crc",
       "salvage skips the crash header's CRC-32 and shows the stored one", crashed, true);

  ProfSpec s = full_spec(5);
  auto no_trailer = build_prof(s);
  // Dropping exactly the 4 trailer bytes leaves every record whole; the expected trailer reads 0
  // and is invalid.
  no_trailer.resize(no_trailer.size() - 4);
  DumpParseResult all = expect(s);
  all.trailer_crc32 = 0;
  all.crc_valid = false;
  c.ok("salvage-no-trailer", "a block lacking only its trailer yields every record", no_trailer,
       true, all);
  auto half_trailer = build_prof(s);
  // The 2 trailer bytes left count as no trailer, so the same expectation applies.
  half_trailer.resize(half_trailer.size() - 2);
  c.ok("salvage-half-trailer", "two bytes of trailer count as none", half_trailer, true, all);

  // Cut in the middle of record 2: the first 4 bytes of that record read as the trailer.
  auto mid = build_prof(s);
  // Record 2 starts at 32 + 2 × 48 = 128; keeping 20 of its bytes leaves it incomplete.
  std::size_t record2 = prof::header_size(5) + 2 * 48;
  mid.resize(record2 + 20);
  DumpParseResult two = expect(s);
  two.records.resize(2);
  // Those 4 bytes are record 2's fn_address, so the expected trailer is 0x080007FF.
  two.trailer_crc32 = le32_at(mid, record2);
  two.crc_valid = false;
  c.ok("salvage-cut-in-record", "records before the cut are decoded; recordCount stays 3", mid,
       true, two);
  auto mid_short = build_prof(s);
  mid_short.resize(record2 + 3);
  // `two` already holds two records; only its trailer changes, to 0.
  two.trailer_crc32 = 0;
  c.ok("salvage-cut-3-bytes-into-record",
       "fewer than 4 bytes after the last whole record leave no trailer", mid_short, true, two);

  // A version-2 block is 16 header bytes + 3 × 24 record bytes, so the trailer sits at bytes 88 to
  // 91.
  ProfSpec v2 = full_spec(2);
  v2.record_count = 1000;
  // The count reserves no room for the trailer; here the 4 bytes after the three records that
  // fit are the real trailer, so the block still checks out.
  c.ok("salvage-record-count-beyond-data",
       "a declared count beyond the data decodes the records that fit", v2, true);

  auto damaged = build_prof(s);
  // Flipping bit 0 of callCount turns 10 into 11, which the expected first record mirrors.
  damaged[prof::header_size(5) + 8] ^= 0x01;  // record 0's callCount
  DumpParseResult flipped = expect(s);
  flipped.records[0] = derive_record(0x08000201, 0, 11, 70, 2, 12, {10, 0, 0, 0, 0, 0, 0, 0});
  flipped.crc_valid = false;
  c.ok("salvage-flipped-bit", "a CRC-damaged block decodes with crcValid false", damaged, true,
       flipped);

  ProfSpec wrong_trailer = full_spec(3);
  // expect compares the stored 0 with the computed CRC to set crc_valid.
  wrong_trailer.trailer_crc32 = 0;
  c.ok("salvage-zero-trailer", "a stored trailer of 0 that does not match", wrong_trailer, true);
}

void text_fields(Corpus& c) {
  // git and flags are the bytes written; git_text and flags_text are the texts the decoder must
  // return.
  struct Text {
    const char* name;
    const char* description;
    std::string git;
    std::string flags;
    std::string git_text;
    std::string flags_text;
  };
  const std::string full40 = "0123456789abcdef0123456789abcdef01234567";
  const std::string full32 = "-O2 -g -mthumb -mcpu=cortex-m4 X";
  const Text texts[] = {
      {"text-full-width", "fields without a NUL keep all 40 and 32 bytes", full40, full32, full40,
       full32},
      {"text-empty", "fields that begin with NUL are empty", std::string("\0abc", 4),
       std::string(32, '\0'), "", ""},
      {"text-nul-inside", "text ends at the first NUL", std::string("abc\0def", 7),
       std::string("x\0\xFF", 3), "abc", "x"},
      {"text-utf8-valid", "multi-byte UTF-8 is kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xA9", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9"},
      {"text-utf8-invalid-bytes", "bytes that never start a sequence each become U+FFFD",
       "a\xFF"
       "b\x80\x80"
       "c\xC0\xAF"
       "d\xF5",
       "\xFE",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD"
       "c\xEF\xBF\xBD\xEF\xBF\xBD"
       "d\xEF\xBF\xBD",
       "\xEF\xBF\xBD"},
      {"text-utf8-cut-sequences",
       "a sequence cut short becomes one U+FFFD and the breaking byte is read again",
       "\xE2\x82"
       "A\xF0\x9F\x98"
       "B\xE2",
       "\xF0\x9F",
       "\xEF\xBF\xBD"
       "A\xEF\xBF\xBD"
       "B\xEF\xBF\xBD",
       "\xEF\xBF\xBD"},
      {"text-utf8-out-of-range",
       "surrogates, overlong forms and code points above U+10FFFF are invalid",
       "\xED\xA0\x80"
       "|\xE0\x80\xAF"
       "|\xF4\x90\x80\x80",
       "",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
       "|\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
       ""},
      {"text-control-and-quotes", "control characters and quotes survive as text",
       "tab\there \"q\" back\\slash\x01", "\x7F", "tab\there \"q\" back\\slash\x01", "\x7F"},
  };
  for (const Text& t : texts) {
    ProfSpec s = full_spec(5);
    // One record keeps each case small; the texts replace those of the sample metadata.
    s.records.resize(1);
    s.metadata = sample_metadata();
    s.metadata->git_commit = t.git;
    s.metadata->compiler_flags = t.flags;
    DumpParseResult e = expect(s);
    // The hand-written texts override expect's, which only cuts at NUL and does no UTF-8 checking.
    e.header.ext_metadata->git_commit = t.git_text;
    e.header.ext_metadata->compiler_flags = t.flags_text;
    c.ok(t.name, t.description, build_prof(s), false, e);
  }
}

void record_values(Corpus& c) {
  ProfSpec s = full_spec(5);
  s.records = {
      record(0x00000000, 0, 0, 12345, 5, 9),
      record(0xFFFFFFFF, 0xFFFFFFFF, 3, 10, 9, 5),
      record(0x20000001, 0x10, 3, 10, 1, 7, {0, 3, 0, 0, 0, 0, 0, 0}),
      record(0x08001000, 0, 0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0, 0xFFFFFFFF,
             {0, 0, 0, 0, 0, 0, 0, 0xFFFF}),
      record(0x08001001, 0x08001000, 7, 1, 0, 1, {7, 0, 0, 0, 0, 0, 0, 0}),
  };
  // Reserved is all ones in record 1; expect ignores it, so decoding must ignore it too.
  s.records[1].reserved = 0xFFFFFFFF;
  c.ok("record-values",
       "callCount 0 (avg 0), max below min (jitter 0), fractional and huge averages, extreme "
       "addresses, reserved bytes ignored",
       s);
  ProfSpec old = full_spec(4);
  // Version 4 records carry no buckets, so the estimate has no histogram to use.
  old.records = {record(0x08000100, 0, 4, 400, 50, 150)};
  c.ok("record-without-histogram", "before version 5: p50 and p99 equal min, stddev 0", old);
}

void estimates(Corpus& c) {
  ProfSpec s = full_spec(5);
  s.records = {
      // p50 7, p99 12, stddev 3
      record(0x08000101, 0, 10, 70, 2, 12, {10, 0, 0, 0, 0, 0, 0, 0}),
      // p50 255, p99 1980, stddev 697
      record(0x08000201, 0, 2, 2000, 100, 2000, {0, 0, 1, 0, 1, 0, 0, 0}),
      // saturated: p50 16 (midpoint of 10..21), stddev the uniform fallback 3
      record(0x08000301, 0, 65535, 65535 * 15, 10, 21, {0, 0, 0, 0xFFFF, 0, 0, 0, 0}),
      // max equal to min: p50 = p99 = min, stddev 0
      record(0x08000401, 0, 4, 160, 40, 40, {1, 1, 1, 1, 0, 0, 0, 0}),
      // bucket wholly below the range: p50 100, stddev fallback 29
      record(0x08000501, 0, 5, 750, 100, 200, {5, 0, 0, 0, 0, 0, 0, 0}),
      // one call: stddev 0, percentiles still estimated
      record(0x08000601, 0, 1, 150, 100, 200, {0, 0, 1, 0, 0, 0, 0, 0}),
      // avgCycles 0 below minCycles 5: stddev fallback
      record(0x08000701, 0, 2, 0, 5, 9, {2, 0, 0, 0, 0, 0, 0, 0}),
      // top bucket open above to maxCycles
      record(0x08000801, 0, 2, 200000, 70000, 130000, {0, 0, 0, 0, 0, 0, 0, 2}),
  };
  c.ok("estimates-worked-examples", "the histogram estimate examples, one per record", s);
}

}  // namespace

// Group order fixes the order of the returned cases, with failures first.
std::vector<DecodeCase> prof_decode_cases() {
  Corpus c;
  failures(c);
  versions(c);
  crash_reasons(c);
  trailing_bytes(c);
  salvage(c);
  text_fields(c);
  record_values(c);
  estimates(c);
  return c.take();
}

}  // namespace korvane::testing
