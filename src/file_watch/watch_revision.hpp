// The content revision of a watched file, and the read that derives it.
#pragma once

#include "lib/byte_buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvane {

inline constexpr std::size_t kMaxWatchedFileBytes = 64 * 1024 * 1024;

// SipHash-1-3 with a zero key over the content's length (u64, little-endian) followed by the
// content, as 16 lower-case hexadecimal digits.
std::string watch_revision(std::span<const std::uint8_t> content);

struct WatchedFileRead {
  std::string revision;
  ByteBuffer bytes;
};

// Reads the whole file at `path`; none when its revision equals `previous`. Errors: the
// operating system's text, or the size limit's.
std::expected<std::optional<WatchedFileRead>, std::string> read_watched_file_revision(
    const std::filesystem::path& path, const std::optional<std::string>& previous);

}  // namespace korvane
