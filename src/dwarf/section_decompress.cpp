#include "dwarf/section_decompress.hpp"

#include <fmt/format.h>
#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <algorithm>
#include <climits>

namespace korvane {
namespace {

constexpr std::uint32_t kCompressZlib = 1;
constexpr std::uint32_t kCompressZstd = 2;

constexpr std::string_view kSizeMismatch =
    "Uncompressed data size does not match compression header";

std::uint64_t read_uint(std::span<const std::uint8_t> bytes, bool little_endian) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = little_endian ? bytes[bytes.size() - 1 - i] : bytes[i];
    v = (v << 8) | b;
  }
  return v;
}

std::expected<SectionBuffer, std::string> allocate(std::uint64_t size, std::uint64_t limit) {
  if (size > limit) {
    return std::unexpected(fmt::format(
        "Uncompressed size {} exceeds the {} bytes left of the 1 GiB allowed for debug sections",
        size, limit));
  }
  SectionBuffer out;
  out.data = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::uint64_t>(size, 1));
  out.size = static_cast<std::size_t>(size);
  return out;
}

std::expected<SectionBuffer, std::string> inflate_zlib(std::span<const std::uint8_t> stream,
                                                       std::uint64_t size, std::uint64_t limit) {
  auto out = allocate(size, limit);
  if (!out) return out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::unexpected(std::string("Invalid zlib compressed data"));
  std::size_t in_pos = 0;
  std::size_t out_pos = 0;
  int status = Z_OK;
  // zlib counts in 32-bit units: feed both sides in slices.
  while (status == Z_OK) {
    std::size_t in_slice = std::min<std::size_t>(stream.size() - in_pos, UINT_MAX);
    std::size_t out_slice = std::min<std::size_t>(out->size - out_pos, UINT_MAX);
    z.next_in = const_cast<Bytef*>(stream.data() + in_pos);
    z.avail_in = static_cast<uInt>(in_slice);
    z.next_out = out->data.get() + out_pos;
    z.avail_out = static_cast<uInt>(out_slice);
    status = inflate(&z, Z_NO_FLUSH);
    in_pos += in_slice - z.avail_in;
    out_pos += out_slice - z.avail_out;
    if (status == Z_BUF_ERROR) {
      // No progress: either the output is full while the stream goes on, or the input ran out.
      bool output_full = out_pos == out->size;
      inflateEnd(&z);
      if (output_full && in_pos < stream.size()) return std::unexpected(std::string(kSizeMismatch));
      return std::unexpected(std::string("Invalid zlib compressed data"));
    }
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return std::unexpected(std::string("Invalid zlib compressed data"));
  if (out_pos != out->size) return std::unexpected(std::string(kSizeMismatch));
  return out;
}

std::expected<SectionBuffer, std::string> decompress_zstd(std::span<const std::uint8_t> stream,
                                                          std::uint64_t size, std::uint64_t limit) {
  auto out = allocate(size, limit);
  if (!out) return out;
  std::size_t produced = ZSTD_decompress(out->data.get(), out->size, stream.data(), stream.size());
  if (ZSTD_isError(produced)) {
    if (ZSTD_getErrorCode(produced) == ZSTD_error_dstSize_tooSmall) {
      return std::unexpected(std::string(kSizeMismatch));
    }
    return std::unexpected(std::string("Invalid zstd compressed data"));
  }
  if (produced != out->size) return std::unexpected(std::string(kSizeMismatch));
  return out;
}

}  // namespace

std::expected<SectionBuffer, std::string> decompress_elf_section(
    std::span<const std::uint8_t> contents, bool is64, bool little_endian, std::uint64_t limit) {
  // Elf32_Chdr: type, size, alignment (4 bytes each); Elf64_Chdr: type, reserved (4 bytes
  // each), size, alignment (8 bytes each).
  std::size_t header_size = is64 ? 24 : 12;
  if (contents.size() < header_size) {
    return std::unexpected(std::string("Compression header is truncated"));
  }
  auto type = static_cast<std::uint32_t>(read_uint(contents.subspan(0, 4), little_endian));
  std::uint64_t size = is64 ? read_uint(contents.subspan(8, 8), little_endian)
                            : read_uint(contents.subspan(4, 4), little_endian);
  auto stream = contents.subspan(header_size);
  if (type == kCompressZlib) return inflate_zlib(stream, size, limit);
  if (type == kCompressZstd) return decompress_zstd(stream, size, limit);
  return std::unexpected(std::string("Unsupported ELF compression type"));
}

std::expected<SectionBuffer, std::string> decompress_gnu_section(
    std::span<const std::uint8_t> contents, std::uint64_t limit) {
  constexpr std::size_t kHeaderSize = 12;
  if (contents.size() < kHeaderSize ||
      !std::equal(contents.begin(), contents.begin() + 4, "ZLIB")) {
    return std::unexpected(std::string("Invalid GNU compressed section header"));
  }
  return inflate_zlib(contents.subspan(kHeaderSize), read_uint(contents.subspan(4, 8), false),
                      limit);
}

}  // namespace korvane
