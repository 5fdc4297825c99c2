#include "lib/base64.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace korvane {
namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two digits of every 12 bits, so that three bytes cost two table copies: megabytes of
// table data and captures are encoded on the way to the page, which waits for them.
struct DigitPairs {
  std::array<std::array<char, 2>, 4096> pair{};
  constexpr DigitPairs() {
    for (std::size_t v = 0; v < pair.size(); ++v) pair[v] = {kDigits[v >> 6], kDigits[v & 63]};
  }
};
constexpr DigitPairs kPairs;

}  // namespace

char* write_base64(char* at, std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  // Six bytes at a time, read as one number (two bytes beyond them must be there to read).
  for (; i + 8 <= bytes.size(); i += 6) {
    std::uint64_t v;
    std::memcpy(&v, bytes.data() + i, 8);
    if constexpr (std::endian::native == std::endian::little) v = std::byteswap(v);
    std::memcpy(at, kPairs.pair[v >> 52].data(), 2);
    std::memcpy(at + 2, kPairs.pair[v >> 40 & 4095].data(), 2);
    std::memcpy(at + 4, kPairs.pair[v >> 28 & 4095].data(), 2);
    std::memcpy(at + 6, kPairs.pair[v >> 16 & 4095].data(), 2);
    at += 8;
  }
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    std::memcpy(at, kPairs.pair[v >> 12].data(), 2);
    std::memcpy(at + 2, kPairs.pair[v & 4095].data(), 2);
    at += 4;
  }
  if (std::size_t left = bytes.size() - i; left > 0) {
    std::uint32_t v = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
    *at++ = kDigits[v >> 18];
    *at++ = kDigits[v >> 12 & 63];
    *at++ = left == 2 ? kDigits[v >> 6 & 63] : '=';
    *at++ = '=';
  }
  return at;
}

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  std::size_t head = out.size();
  out.resize_and_overwrite(head + base64_size(bytes.size()), [&](char* p, std::size_t n) {
    write_base64(p + head, bytes);
    return n;
  });
}

}  // namespace korvane
