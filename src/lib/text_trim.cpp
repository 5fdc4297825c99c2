/*
 * Strips Unicode White_Space from both ends of UTF-8 text by decoding at most three bytes at a
 * time. The front is removed one character at a time; the back by testing whether the last one,
 * two or three bytes form exactly one white-space character.
 */
#include "lib/text_trim.hpp"

#include <cstdint>

namespace korvane {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The byte length of the white-space character that starts `text`, or 0 when it starts with
// anything else. Every White_Space character needs at most three bytes.
std::size_t space_length(std::string_view text) {
  if (text.empty()) return 0;
  auto b0 = static_cast<std::uint8_t>(text[0]);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  auto continuation = [&](std::size_t i) {
    return i < text.size() && (static_cast<std::uint8_t>(text[i]) & 0xC0) == 0x80;
  };
  auto low = [&](std::size_t i) { return static_cast<char32_t>(text[i] & 0x3F); };
  if ((b0 & 0xE0) == 0xC0 && continuation(1)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x1F) << 6) | low(1);
    // The lower-bound check rejects overlong forms, so C2 85 counts as U+0085 but C0 A0 is not a
    // space.
    return c >= 0x80 && is_white_space(c) ? 2 : 0;
  }
  if ((b0 & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
    char32_t c = (static_cast<char32_t>(b0 & 0x0F) << 12) | (low(1) << 6) | low(2);
    return c >= 0x800 && is_white_space(c) ? 3 : 0;
  }
  return 0;
}

}  // namespace

std::string_view trim_unicode_space(std::string_view text) {
  while (std::size_t n = space_length(text)) text.remove_prefix(n);
  for (bool trimmed = true; trimmed && !text.empty();) {
    trimmed = false;
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n) {
      // The length must equal n, so a trailing continuation byte is removed only as the end of a
      // whole sequence. E3 80 80 (U+3000) fails at n = 1 and 2 and is removed at n = 3.
      if (space_length(text.substr(text.size() - n)) == n) {
        text.remove_suffix(n);
        trimmed = true;
        break;
      }
    }
  }
  return text;
}

}  // namespace korvane
