// Sizes of the PROF snapshot layout: what the decoder, the extent finder of capture buffers and
// the fixture builders all measure blocks by.
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvane::prof {

inline constexpr char kMagic[4] = {'P', 'R', 'O', 'F'};
inline constexpr char kCrashMagic[4] = {'C', 'R', 'S', 'H'};

inline constexpr std::uint16_t kMinVersion = 2;
inline constexpr std::uint16_t kMaxVersion = 5;

// Magic and version: the shortest prefix that says what a block is.
inline constexpr std::size_t kPrefixSize = 6;
inline constexpr std::size_t kCrashHeaderSize = 20;
inline constexpr std::size_t kMetadataSize = 96;
inline constexpr std::size_t kTrailerSize = 4;
inline constexpr std::uint8_t kMetadataFlag = 0x01;

constexpr bool is_supported_version(std::uint16_t version) {
  return version >= kMinVersion && version <= kMaxVersion;
}

// Header size of a supported version: 16, 24, 28 or 32 bytes; 0 for any other version.
constexpr std::size_t header_size(std::uint16_t version) {
  switch (version) {
    case 2:
      return 16;
    case 3:
      return 24;
    case 4:
      return 28;
    case 5:
      return 32;
    default:
      return 0;
  }
}

// Record size of a supported version: 24 bytes up to version 4, 48 in version 5 (with caller
// site and histogram).
constexpr std::size_t record_size(std::uint16_t version) { return version == 5 ? 48 : 24; }

// Only version 5 carries the extended metadata block, and only when its flag says so.
constexpr bool has_metadata(std::uint16_t version, std::uint8_t header_flags) {
  return version == 5 && (header_flags & kMetadataFlag) != 0;
}

// Offset of the first record.
constexpr std::size_t records_offset(std::uint16_t version, std::uint8_t header_flags) {
  return header_size(version) + (has_metadata(version, header_flags) ? kMetadataSize : 0);
}

// Whole length of a block: header, metadata block, records and trailer.
constexpr std::size_t block_size(std::uint16_t version, std::uint8_t header_flags,
                                 std::uint16_t record_count) {
  return records_offset(version, header_flags) + std::size_t{record_count} * record_size(version) +
         kTrailerSize;
}

}  // namespace korvane::prof
