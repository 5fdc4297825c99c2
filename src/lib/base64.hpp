// Base64 (RFC 4648, with padding): bytes carried inside text (a script literal, a JSON string)
// at four characters per three bytes, which a page decodes straight into a byte array.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace korvane {

constexpr std::size_t base64_size(std::size_t bytes) { return (bytes + 2) / 3 * 4; }

// Writes the base64 text of `bytes` at `at` (room for `base64_size` characters); returns its end.
char* write_base64(char* at, std::span<const std::uint8_t> bytes);

// Appends the base64 text of `bytes` to `out`.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace korvane
