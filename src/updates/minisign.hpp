// Minisign public keys and detached signatures: parsing their text forms and verifying bytes
// against them (Ed25519; legacy signatures over the data, pre-hashed ones over its BLAKE2b-512
// hash). Failures are the descriptions below, shown to the user after the step that failed.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::string_view kMinisignInvalidEncoding = "Invalid encoding in minisign data";
inline constexpr std::string_view kMinisignUnsupportedAlgorithm =
    "This signature algorithm is not supported by this implementation";
inline constexpr std::string_view kMinisignWrongKey =
    "The signature was created with a different key than the one provided";
inline constexpr std::string_view kMinisignVerificationFailed = "The signature verification failed";

using MinisignKeyId = std::array<std::uint8_t, 8>;

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  MinisignKeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// A public key in its bare base64 form (surrounding white space allowed).
std::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view base64);

// The text of a public-key file: an untrusted-comment line, then the base64 line.
std::expected<MinisignPublicKey, std::string> parse_minisign_public_key_file(std::string_view text);

// The text of a signature file: untrusted comment, signature, trusted comment, global signature.
std::expected<MinisignSignature, std::string> parse_minisign_signature(std::string_view text);

// Checks the key id, the signature over `data` and the global signature over the signature and
// its trusted comment.
std::expected<void, std::string> verify_minisign(std::span<const std::uint8_t> data,
                                                 const MinisignPublicKey& key,
                                                 const MinisignSignature& signature);

}  // namespace korvane
