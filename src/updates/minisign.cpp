/*
 * Parses minisign public keys and signature files and verifies data against them with libsodium.
 * Keys and signatures are base64 blocks whose first two bytes name the algorithm, followed by the
 * key id at offset 2 and the key or signature at offset 10. A signature file adds a trusted
 * comment and a global signature over the signature and that comment. verify_minisign checks the
 * key id, then the signature over the data or, for the prehashed algorithm, over its BLAKE2b
 * digest, then the global signature.
 */
#include "updates/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace korvane {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";

std::unexpected<std::string> failure(std::string_view description) {
  return std::unexpected(std::string(description));
}

bool sodium_ready() {
  // sodium_init runs once, in a static initialiser; a failure is remembered and each later call
  // reports verification failed.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string_view trim_ascii(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  // Only ASCII whitespace is stripped; all-whitespace input gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t\r\n\v\f") - first + 1);
}

// Splits `text` into lines at line feeds, dropping a carriage return before each.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A trailing line feed adds no empty last line, e.g. "a\r\nb\n" gives "a" and "b".
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Standard padded base64 of exactly `size` bytes.
template <std::size_t Size>
std::optional<std::array<std::uint8_t, Size>> decode_base64(std::string_view text) {
  text = trim_ascii(text);
  // Room for one byte more than expected, so that longer data is seen as longer.
  std::array<std::uint8_t, Size + 1> out{};
  std::size_t length = 0;
  const char* end = nullptr;
  // Three conditions: libsodium accepts the text as padded standard base64, decoding stops at the
  // end of the text rather than at a stray character, and the length is exactly Size.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != Size) {
    return std::nullopt;
  }
  std::array<std::uint8_t, Size> exact;
  std::copy_n(out.begin(), Size, exact.begin());
  return exact;
}

std::string_view algorithm_of(std::span<const std::uint8_t> bytes) {
  // Reads the first two bytes as text; callers pass decoded arrays of 42 or 74 bytes.
  return {reinterpret_cast<const char*>(bytes.data()), 2};
}

bool supported(std::string_view algorithm) {
  return algorithm == kLegacyAlgorithm || algorithm == kPrehashedAlgorithm;
}

}  // namespace

std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64) {
  if (!sodium_ready()) return failure(kMinisignVerificationFailed);
  // 42 bytes: two algorithm bytes, then the key id from offset 2 and the key from offset 10.
  auto bytes = decode_base64<42>(base64);
  if (!bytes) return failure(kMinisignInvalidEncoding);
  if (!supported(algorithm_of(*bytes))) return failure(kMinisignUnsupportedAlgorithm);
  MinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, key.key_id.size(), key.key_id.begin());
  std::copy_n(bytes->begin() + 10, key.key.size(), key.key.begin());
  return key;
}

std::expected<MinisignPublicKey, std::string> parse_minisign_public_key_file(
    std::string_view text) {
  auto lines = lines_of(text);
  // The first line must be an untrusted comment; the key is the second line and later lines are
  // ignored.
  if (lines.size() < 2 || !lines[0].starts_with(kUntrustedPrefix)) {
    return failure(kMinisignInvalidEncoding);
  }
  return parse_minisign_public_key(lines[1]);
}

std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text) {
  if (!sodium_ready()) return failure(kMinisignVerificationFailed);
  auto lines = lines_of(text);
  // Line order: untrusted comment, signature, trusted comment, global signature; lines after the
  // fourth are ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return failure(kMinisignInvalidEncoding);
  }
  auto signature = decode_base64<74>(lines[1]);
  auto global = decode_base64<64>(lines[3]);
  if (!signature || !global) return failure(kMinisignInvalidEncoding);
  std::string_view algorithm = algorithm_of(*signature);
  if (!supported(algorithm)) return failure(kMinisignUnsupportedAlgorithm);
  MinisignSignature out;
  // Only the prehashed tag sets prehashed; the legacy tag means the raw data was signed.
  out.prehashed = algorithm == kPrehashedAlgorithm;
  std::copy_n(signature->begin() + 2, out.key_id.size(), out.key_id.begin());
  std::copy_n(signature->begin() + 10, out.signature.size(), out.signature.begin());
  // Kept byte for byte after the prefix, untrimmed, since verify_minisign appends it to the
  // signature for the global check.
  out.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  out.global_signature = *global;
  return out;
}

std::expected<void, std::string> verify_minisign(std::span<const std::uint8_t> data,
                                                 const MinisignPublicKey& key,
                                                 const MinisignSignature& signature) {
  if (!sodium_ready()) return failure(kMinisignVerificationFailed);
  // A key id mismatch gives its own wrong-key error before any signature check runs.
  if (key.key_id != signature.key_id) return failure(kMinisignWrongKey);

  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  std::span<const std::uint8_t> message = data;
  if (signature.prehashed) {
    // The digest uses the full crypto_generichash_BYTES_MAX length and no key.
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    message = digest;
  }
  if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(),
                                  key.key.data()) != 0) {
    return failure(kMinisignVerificationFailed);
  }

  // The global signature covers the signature bytes followed by the trusted comment, so an altered
  // comment fails here even when the data signature holds.
  std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
  signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(),
                                  signed_comment.size(), key.key.data()) != 0) {
    return failure(kMinisignVerificationFailed);
  }
  return {};
}

}  // namespace korvane
