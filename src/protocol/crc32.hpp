// CRC-32 with the reflected polynomial 0xEDB88320, initial value and final XOR 0xFFFFFFFF: the
// checksum of snapshots, crash headers and stream frames.
#pragma once

#include <cstdint>
#include <span>

namespace korvane {

// Continues a running CRC register (start from 0xFFFFFFFF; XOR the end result with 0xFFFFFFFF).
std::uint32_t crc32_update(std::uint32_t reg, std::span<const std::uint8_t> data);

// The finished CRC-32 of `data`.
inline std::uint32_t crc32(std::span<const std::uint8_t> data) {
  return crc32_update(0xFFFFFFFFu, data) ^ 0xFFFFFFFFu;
}

}  // namespace korvane
