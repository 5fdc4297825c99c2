// Decompression of debug sections stored compressed: ELF compressed sections (zlib or zstd,
// behind the ELF compression header) and GNU ".zdebug_" sections ("ZLIB", a big-endian 64-bit
// size, a zlib stream).
//
// The decompressed size comes from the file itself, so it is capped and the produced size must
// equal it: a hostile header can neither make us allocate without bound nor hand back a
// half-filled buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

namespace korvane {

// The most that the debug sections of one image may decompress to, all sections together.
inline constexpr std::uint64_t kMaxDecompressedSectionBytes = std::uint64_t{1} << 30;

// A buffer of decompressed section contents.
struct SectionBuffer {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;

  std::span<const std::uint8_t> bytes() const { return {data.get(), size}; }
};

// `contents` starts with the ELF compression header of the file's class and byte order. A
// declared size above `limit` is refused before anything is allocated.
std::expected<SectionBuffer, std::string> decompress_elf_section(
    std::span<const std::uint8_t> contents, bool is64, bool little_endian, std::uint64_t limit);

// `contents` is a GNU-style ".zdebug_" section.
std::expected<SectionBuffer, std::string> decompress_gnu_section(
    std::span<const std::uint8_t> contents, std::uint64_t limit);

}  // namespace korvane
