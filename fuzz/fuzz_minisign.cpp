// libFuzzer target: the minisign key and signature parsers, and verification with what they
// accept, over text that a user copies onto the machine.
#include "updates/minisign.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto bare = korvane::parse_minisign_public_key(text);
  auto file = korvane::parse_minisign_public_key_file(text);
  auto signature = korvane::parse_minisign_signature(text);
  if (signature) {
    korvane::MinisignPublicKey key{.key_id = signature->key_id, .key = {}};
    std::span<const std::uint8_t> message(data, size);
    // Random bytes never form a valid Ed25519 signature over the input under a zero key.
    if (korvane::verify_minisign(message, key, *signature)) __builtin_trap();
    if (bare) (void)korvane::verify_minisign(message, *bare, *signature);
    if (file) (void)korvane::verify_minisign(message, *file, *signature);
  }
  return 0;
}
