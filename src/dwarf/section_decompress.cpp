/*
 * Decompresses an ELF or GNU compressed debug section into a malloc-backed buffer. Each entry
 * point parses its header for the type and declared size, and decompress admits that size against
 * the allowance. A zlib or zstd loop then repeatedly asks Output for room, lets the library fill
 * it, and records the bytes through advance, which reports to the optional progress observer.
 * Memory is charged to the allowance only as the buffer grows, and a result is returned only when
 * the output equals the declared size exactly.
 */
#include "dwarf/section_decompress.hpp"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <new>

namespace korvane {
namespace {

constexpr std::uint32_t kCompressZlib = 1;
constexpr std::uint32_t kCompressZstd = 2;

constexpr std::string_view kSizeMismatch =
    "Uncompressed data size does not match compression header";

// The first step's output; each later step at most doubles what has been produced.
constexpr std::size_t kFirstChunk = std::size_t{64} << 10;

// Example: the bytes 01 02 read as 0x0201 little-endian and as 0x0102 big-endian.
std::uint64_t read_uint(std::span<const std::uint8_t> bytes, bool little_endian) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = little_endian ? bytes[bytes.size() - 1 - i] : bytes[i];
    v = (v << 8) | b;
  }
  return v;
}

// The output of one section: grows towards the declared size as output is produced, taking
// memory from the allowance's shared budget for every growth.
class Output {
 public:
  Output(std::uint64_t declared, DecompressionAllowance& allowance,
         const DecompressionProgress& progress)
      : declared_(declared), allowance_(allowance), progress_(progress) {}

  std::size_t produced() const { return produced_; }
  bool full() const { return produced_ == declared_; }

  // Room for the next step: a free span, empty (but never null) once the declared size is
  // reached.
  std::expected<std::span<std::uint8_t>, std::string> room() {
    // Grows on the first call and whenever the buffer is full yet short of the declared size; with
    // 200 KiB declared, capacity goes 64, 128, then 200 KiB.
    if (!buffer_.data || (produced_ == capacity_ && capacity_ < declared_)) {
      std::size_t grown = static_cast<std::size_t>(
          std::min<std::uint64_t>(declared_, std::max(kFirstChunk, capacity_ * 2)));
      // Only the increase is charged, so the total charged for a section never exceeds its
      // declared size.
      if (auto ok = allowance_.produce(grown - capacity_); !ok) return std::unexpected(ok.error());
      // Asking for at least one byte keeps the pointer non-null when 0 bytes are declared.
      void* data = std::realloc(buffer_.data.get(), std::max<std::size_t>(grown, 1));
      // On failure the old block still belongs to buffer_, which frees it.
      if (!data) throw std::bad_alloc();
      (void)buffer_.data.release();
      buffer_.data.reset(static_cast<std::uint8_t*>(data));
      capacity_ = grown;
    }
    return std::span<std::uint8_t>(buffer_.data.get() + produced_, capacity_ - produced_);
  }

  // Records `n` more bytes produced; false when the progress observer stops the decompression.
  bool advance(std::size_t n) {
    produced_ += n;
    // A step that produced nothing does not call the observer.
    return n == 0 || !progress_ || progress_({buffer_.data.get(), produced_});
  }

  SectionBuffer take() {
    buffer_.size = produced_;
    return std::move(buffer_);
  }

 private:
  std::uint64_t declared_;
  DecompressionAllowance& allowance_;
  const DecompressionProgress& progress_;
  SectionBuffer buffer_;
  std::size_t capacity_ = 0;
  std::size_t produced_ = 0;
};

std::unexpected<std::string> stopped() {
  return std::unexpected(std::string(kDecompressionStopped));
}

std::expected<SectionBuffer, std::string> inflate_zlib(std::span<const std::uint8_t> stream,
                                                       Output& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::unexpected(std::string("Invalid zlib compressed data"));
  // inflateEnd runs on every exit from here on.
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, inflateEnd);
  std::size_t in_pos = 0;
  int status = Z_OK;
  // zlib counts in 32-bit units: feed both sides in slices.
  while (status == Z_OK) {
    auto room = out.room();
    if (!room) return std::unexpected(room.error());
    // avail_in and avail_out are uInt, so each step passes at most UINT_MAX bytes; later steps
    // feed the rest.
    std::size_t in_slice = std::min<std::size_t>(stream.size() - in_pos, UINT_MAX);
    std::size_t out_slice = std::min<std::size_t>(room->size(), UINT_MAX);
    z.next_in = const_cast<Bytef*>(stream.data() + in_pos);
    z.avail_in = static_cast<uInt>(in_slice);
    z.next_out = room->data();
    z.avail_out = static_cast<uInt>(out_slice);
    status = inflate(&z, Z_NO_FLUSH);
    // Only the consumed part of the slice advances the input position.
    in_pos += in_slice - z.avail_in;
    if (!out.advance(out_slice - z.avail_out)) return stopped();
    if (status == Z_BUF_ERROR) {
      // No progress: either the output is full while the stream goes on, or the input ran out.
      if (out.full() && in_pos < stream.size()) return std::unexpected(std::string(kSizeMismatch));
      return std::unexpected(std::string("Invalid zlib compressed data"));
    }
  }
  // Any status other than Z_OK or Z_BUF_ERROR, such as a data error, leaves the loop and ends
  // here.
  if (status != Z_STREAM_END) return std::unexpected(std::string("Invalid zlib compressed data"));
  if (!out.full()) return std::unexpected(std::string(kSizeMismatch));
  return out.take();
}

std::expected<SectionBuffer, std::string> decompress_zstd(std::span<const std::uint8_t> stream,
                                                          Output& out) {
  std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> z(ZSTD_createDStream(),
                                                                  ZSTD_freeDStream);
  if (!z) throw std::bad_alloc();
  // An empty stream holds no frame and is rejected before any decoding.
  if (stream.empty()) return std::unexpected(std::string("Invalid zstd compressed data"));
  ZSTD_inBuffer in{stream.data(), stream.size(), 0};
  // One or more frames, back to back, filling the declared size exactly.
  for (;;) {
    auto room = out.room();
    if (!room) return std::unexpected(room.error());
    ZSTD_outBuffer dst{room->data(), room->size(), 0};
    std::size_t in_before = in.pos;
    std::size_t pending = ZSTD_decompressStream(z.get(), &dst, &in);
    if (ZSTD_isError(pending)) return std::unexpected(std::string("Invalid zstd compressed data"));
    if (!out.advance(dst.pos)) return stopped();
    // pending 0 means a frame ended and its output is flushed; with input left, the next frame is
    // decoded on the following pass.
    if (pending == 0 && in.pos == in.size) break;
    if (dst.pos == 0 && in.pos == in_before) {
      // Stuck: output beyond the declared size, or input that ends inside a frame.
      if (out.full()) return std::unexpected(std::string(kSizeMismatch));
      return std::unexpected(std::string("Invalid zstd compressed data"));
    }
  }
  if (!out.full()) return std::unexpected(std::string(kSizeMismatch));
  return out.take();
}

std::expected<SectionBuffer, std::string> decompress(std::uint32_t type,
                                                     std::span<const std::uint8_t> stream,
                                                     std::uint64_t declared,
                                                     DecompressionAllowance& allowance,
                                                     const DecompressionProgress& progress) {
  // The declared size is checked before any memory is taken.
  if (auto ok = allowance.admit(declared); !ok) return std::unexpected(ok.error());
  Output out(declared, allowance, progress);
  // Callers pass only the two type values accepted by the entry points, so anything other than
  // zlib is zstd.
  if (type == kCompressZlib) return inflate_zlib(stream, out);
  return decompress_zstd(stream, out);
}

}  // namespace

std::expected<SectionBuffer, std::string> decompress_elf_section(
    std::span<const std::uint8_t> contents, bool is64, bool little_endian,
    DecompressionAllowance& allowance, const DecompressionProgress& progress) {
  // Elf32_Chdr: type, size, alignment (4 bytes each); Elf64_Chdr: type, reserved (4 bytes
  // each), size, alignment (8 bytes each).
  std::size_t header_size = is64 ? 24 : 12;
  if (contents.size() < header_size) {
    return std::unexpected(std::string("Compression header is truncated"));
  }
  // The type sits at offset 0 in both classes; the size sits at 4 for 32-bit and at 8 for 64-bit,
  // after the reserved word.
  auto type = static_cast<std::uint32_t>(read_uint(contents.subspan(0, 4), little_endian));
  std::uint64_t size = is64 ? read_uint(contents.subspan(8, 8), little_endian)
                            : read_uint(contents.subspan(4, 4), little_endian);
  if (type != kCompressZlib && type != kCompressZstd) {
    return std::unexpected(std::string("Unsupported ELF compression type"));
  }
  return decompress(type, contents.subspan(header_size), size, allowance, progress);
}

std::expected<SectionBuffer, std::string> decompress_gnu_section(
    std::span<const std::uint8_t> contents, DecompressionAllowance& allowance,
    const DecompressionProgress& progress) {
  constexpr std::size_t kHeaderSize = 12;
  // A GNU header is the "ZLIB" tag followed by an 8-byte big-endian size, hence read_uint with
  // little_endian false.
  if (contents.size() < kHeaderSize ||
      !std::equal(contents.begin(), contents.begin() + 4, "ZLIB")) {
    return std::unexpected(std::string("Invalid GNU compressed section header"));
  }
  return decompress(kCompressZlib, contents.subspan(kHeaderSize),
                    read_uint(contents.subspan(4, 8), false), allowance, progress);
}

}  // namespace korvane
