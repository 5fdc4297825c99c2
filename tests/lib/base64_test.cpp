/*
 * Tests the Base64 encoder in two forms: append_base64 appends to an existing string, and
 * write_base64 writes into a caller's buffer of base64_size bytes and returns its end. The output
 * is checked against fixed texts and, for many lengths, against a separate decoder.
 */
#include "lib/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

std::string base64(std::string_view text) {
  // The leading "<" shows that appending keeps the existing text; empty input leaves just "<".
  std::string out = "<";
  append_base64(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return out;
}

// Reads the digits back six bits at a time, whatever the encoder's grouping.
std::vector<std::uint8_t> decode(std::string_view text) {
  const std::string_view digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int held = 0;
  for (char c : text) {
    if (c == '=') break;
    // For "Zg==": Z is 25 and g is 32, so bits is 25 << 6 | 32 = 1632 with 12 bits held. Dropping
    // to 4 held gives 1632 >> 4 = 102, the byte 'f'. The '=' stops the loop.
    bits = bits << 6 | static_cast<std::uint32_t>(digits.find(c));
    held += 6;
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> held));
    }
  }
  return out;
}

TEST(Base64, WritesTheStandardAlphabetWithPadding) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view bytes, text;
  } cases[] = {
      {"", "<"},
      {"f", "<Zg=="},
      {"fo", "<Zm8="},
      {"foo", "<Zm9v"},
      {"foobar", "<Zm9vYmFy"},
      {"foobarba", "<Zm9vYmFyYmE="},
      {"\xff\xfe\xfd\x00\x01\x02\xfb\xef\xbe"sv, "<//79AAEC++++"},
  };
  for (const Case& c : cases) EXPECT_EQ(base64(c.bytes), c.text) << c.bytes;
}

TEST(Base64, EveryLengthAndByteValueReadsBack) {
  // Lengths across the encoder's six-byte steps and each kind of tail; every byte value occurs.
  std::vector<std::uint8_t> bytes(300);
  // 167 is odd and so coprime to 256, which makes the first 256 indices take every byte value
  // exactly once.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 167 + 13);
  for (std::size_t n = 0; n <= bytes.size(); ++n) {
    std::span<const std::uint8_t> part(bytes.data(), n);
    // The one extra '#' past base64_size catches any write beyond the promised size.
    std::string text(base64_size(n) + 1, '#');
    char* end = write_base64(text.data(), part);
    ASSERT_EQ(end - text.data(), static_cast<std::ptrdiff_t>(base64_size(n))) << n;
    EXPECT_EQ(text.back(), '#') << n;
    text.pop_back();
    EXPECT_EQ(decode(text), std::vector<std::uint8_t>(part.begin(), part.end())) << n;
  }
}

}  // namespace
}  // namespace korvane
