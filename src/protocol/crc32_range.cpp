#include "protocol/crc32_range.hpp"

#include "protocol/crc32.hpp"

#include <array>

namespace korvane {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr std::uint32_t kOne = 0x80000000u;  // the polynomial 1 in reflected order
constexpr std::size_t kStride = 16;

// Product of two polynomials modulo the CRC polynomial, in the register's reflected bit order.
constexpr std::uint32_t multiply(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (int i = 0; i < 32; ++i) {
    product ^= b & (0u - (a >> 31));
    a <<= 1;
    b = (b >> 1) ^ (kPolynomial & (0u - (b & 1u)));
  }
  return product;
}

// kZeroFactors[j][v] = x^(8 * v * 256^j): advancing over a length is one multiplication per
// non-zero byte of the length.
using FactorTable = std::array<std::array<std::uint32_t, 256>, 4>;

constexpr FactorTable make_zero_factors() {
  FactorTable table{};
  std::uint32_t step = kOne >> 8;  // x^8: one zero byte
  for (auto& row : table) {
    row[0] = kOne;
    for (std::size_t v = 1; v < 256; ++v) row[v] = multiply(row[v - 1], step);
    step = multiply(row[255], step);
  }
  return table;
}

constexpr FactorTable kZeroFactors = make_zero_factors();

// x^(8 * length): the factor that advances a register over `length` zero bytes.
std::uint32_t zero_factor(std::uint32_t length) {
  std::uint32_t factor = kOne;
  for (const auto& row : kZeroFactors) {
    if (length & 0xFFu) factor = multiply(factor, row[length & 0xFFu]);
    length >>= 8;
  }
  return factor;
}

}  // namespace

Crc32Ranges::Crc32Ranges(std::span<const std::uint8_t> data) : data_(data) {
  checkpoints_.push_back(0xFFFFFFFFu);
}

std::uint32_t Crc32Ranges::register_at(std::size_t offset) {
  std::size_t k = offset / kStride;
  while (checkpoints_.size() <= k) {
    std::size_t from = (checkpoints_.size() - 1) * kStride;
    checkpoints_.push_back(crc32_update(checkpoints_.back(), data_.subspan(from, kStride)));
  }
  return crc32_update(checkpoints_[k], data_.subspan(k * kStride, offset - k * kStride));
}

std::uint32_t Crc32Ranges::crc(std::size_t begin, std::size_t end) {
  // Register at end = (register at begin, advanced over the range's length) ^ (contribution
  // of the range's bytes alone); the CRC of the range alone starts from 0xFFFFFFFF instead.
  std::uint32_t at_begin = register_at(begin);
  std::uint32_t at_end = register_at(end);
  auto length = static_cast<std::uint32_t>(end - begin);
  if (length != factor_length_) {
    factor_length_ = length;
    factor_ = zero_factor(length);
  }
  return at_end ^ multiply(at_begin ^ 0xFFFFFFFFu, factor_) ^ 0xFFFFFFFFu;
}

}  // namespace korvane
