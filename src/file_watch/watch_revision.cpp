/*
 * Derives a file's revision as a 16-digit hex hash of its length and bytes. It also reads a
 * watched file within a size bound and reports none when that revision equals the caller's
 * previous one, so unchanged content is not sent again.
 */
#include "file_watch/watch_revision.hpp"

#include "lib/bounded_file.hpp"
#include "lib/utf8.hpp"

#include <fmt/format.h>

#include <bit>
#include <system_error>

namespace korvane {
namespace {

class SipHash13 {
 public:
  // Each 8-byte word gets one round between the two xors; finish adds three more rounds after
  // marking the state.
  void block(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  std::uint64_t finish(std::uint64_t last_block) {
    block(last_block);
    v2_ ^= 0xff;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13) ^ v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16) ^ v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21) ^ v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17) ^ v2_;
    v2_ = std::rotl(v2_, 32);
  }
  // The key is zero, so the initial state is the bare constants.
  std::uint64_t v0_ = 0x736f6d6570736575;
  std::uint64_t v1_ = 0x646f72616e646f6d;
  std::uint64_t v2_ = 0x6c7967656e657261;
  std::uint64_t v3_ = 0x7465646279746573;
};

std::uint64_t little_endian(std::span<const std::uint8_t> bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) v |= std::uint64_t{bytes[i]} << (8 * i);
  return v;
}

std::string os_text(int error) { return std::system_category().message(error); }

}  // namespace

std::string watch_revision(std::span<const std::uint8_t> content) {
  SipHash13 hash;
  // The length prefix fills exactly one block, so the content's blocks stay aligned.
  hash.block(content.size());
  std::size_t whole = content.size() / 8 * 8;
  // Example: 10 bytes give the length block, one whole block of bytes 0 to 7, and a last block of
  // bytes 8 and 9.
  for (std::size_t i = 0; i < whole; i += 8) hash.block(little_endian(content.subspan(i, 8)));
  std::uint64_t message_length = 8 + content.size();
  // The top byte carries the total length modulo 256, counting the 8-byte prefix; for 10 bytes it
  // is 18.
  std::uint64_t last = little_endian(content.subspan(whole)) | (message_length << 56);
  std::uint64_t digest = hash.finish(last);

  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Filling from the right puts the most significant nibble first, so a digest of 0x1f prints as
  // "000000000000001f".
  for (int i = 15; i >= 0; --i, digest >>= 4) text[i] = kDigits[digest & 0xf];
  return text;
}

std::expected<std::optional<WatchedFileRead>, std::string> read_watched_file_revision(
    const std::filesystem::path& path, const std::optional<std::string>& previous) {
  // A plain read-only open: writers and deleters are never locked out.
  auto bytes = read_bounded_file(path, kMaxWatchedFileBytes);
  if (!bytes) {
    const FileReadError& failure = bytes.error();
    // OS failures become the system's own message; other failures name the path.
    if (failure.kind == FileReadError::Kind::System)
      return std::unexpected(os_text(failure.os_error));
    if (failure.kind == FileReadError::Kind::TooLarge) {
      return std::unexpected("Watched files must not exceed 64 MiB.");
    }
    // The registry keeps the native path, which need not be text.
    return std::unexpected(fmt::format("Cannot read '{}': {}", to_utf8_lossy(path.string()),
                                       failure.reason(kMaxWatchedFileBytes)));
  }

  std::string revision = watch_revision(*bytes);
  // A match means the content is unchanged, and the caller gets null.
  if (previous && *previous == revision) return std::nullopt;
  return WatchedFileRead{std::move(revision), std::move(*bytes)};
}

}  // namespace korvane
