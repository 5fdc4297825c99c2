/*
 * Builds the byte-wise lookup table at compile time; each input byte then costs one table lookup
 * on the reflected register.
 */
#include "protocol/crc32.hpp"

#include <array>

namespace korvane {
namespace {

constexpr std::array<std::uint32_t, 256> make_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // Each of the eight steps shifts out one bit and XORs in the polynomial when that bit was 1.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto kTable = make_table();

}  // namespace

std::uint32_t crc32_update(std::uint32_t reg, std::span<const std::uint8_t> data) {
  for (std::uint8_t b : data) reg = kTable[(reg ^ b) & 0xFFu] ^ (reg >> 8);
  return reg;
}

}  // namespace korvane
