#include "lib/base64.hpp"

namespace korvane {

char* write_base64(char* at, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    *at++ = kDigits[v >> 18];
    *at++ = kDigits[v >> 12 & 63];
    *at++ = kDigits[v >> 6 & 63];
    *at++ = kDigits[v & 63];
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
