// Decompression of debug sections stored compressed: ELF compressed sections (zlib or zstd,
// behind the ELF compression header) and GNU ".zdebug_" sections ("ZLIB", a big-endian 64-bit
// size, a zlib stream).
//
// The decompressed size comes from the file itself: it is admitted against the image's
// allowance first, the buffer then grows only as output is produced (a header that claims much
// and delivers little costs little), and the produced size must equal the declared one.
#pragma once

#include "dwarf/decompression_budget.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace korvane {

// A buffer of decompressed section contents.
struct SectionBuffer {
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint8_t, Free> data;
  std::size_t size = 0;

  std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// Sees the output produced so far after each step; false stops the decompression, which then
// fails with `kDecompressionStopped`.
using DecompressionProgress = std::function<bool(std::span<const std::uint8_t> produced)>;
inline constexpr std::string_view kDecompressionStopped = "stopped by the reader";

// `contents` starts with the ELF compression header of the file's class and byte order.
std::expected<SectionBuffer, std::string> decompress_elf_section(
    std::span<const std::uint8_t> contents, bool is64, bool little_endian,
    DecompressionAllowance& allowance, const DecompressionProgress& progress = {});

// `contents` is a GNU-style ".zdebug_" section.
std::expected<SectionBuffer, std::string> decompress_gnu_section(
    std::span<const std::uint8_t> contents, DecompressionAllowance& allowance,
    const DecompressionProgress& progress = {});

}  // namespace korvane
