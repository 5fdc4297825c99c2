// CRC-32 of arbitrary ranges of one buffer, each in constant time after one linear pass.
//
// A decoder that tries a frame at every offset would otherwise recompute the CRC of
// overlapping ranges again and again. The register is linear over GF(2): the CRC of
// data[a, b) follows from the running registers at a and b once the register at a has been
// advanced over b - a zero bytes, which is one multiplication by x^(8(b - a)) modulo the
// polynomial.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane {

// Range CRCs over one buffer. Running registers are computed on demand, as far as the furthest
// range asked for, and kept at every 16th offset, so a buffer that is never asked about costs
// nothing and one that is costs a single pass.
class Crc32Ranges {
 public:
  explicit Crc32Ranges(std::span<const std::uint8_t> data);

  // The finished CRC-32 of data[begin, end); requires begin <= end <= size, and
  // end - begin < 2^32.
  std::uint32_t crc(std::size_t begin, std::size_t end);

 private:
  std::uint32_t register_at(std::size_t offset);

  std::span<const std::uint8_t> data_;
  std::vector<std::uint32_t> checkpoints_;  // the register after k * kStride bytes
  // Ranges asked for one after another mostly share a length (frames of one size, or the same
  // header read again four bytes on), so the last length's factor is kept.
  std::uint32_t factor_length_ = 0;
  std::uint32_t factor_ = 0x80000000u;  // x^0: advancing over no bytes
};

}  // namespace korvane
