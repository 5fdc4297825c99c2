/*
 * Checks an offline installer against a detached minisign signature and reports the result as JSON
 * for a command reply. verify_offline_bundle runs its steps in a fixed order: it parses the key,
 * reads the installer, reads and parses the signature, then verifies. It stops at the first
 * failure with an error text that names that step and carries the lower-level reason.
 */
#include "updates/offline_bundle.hpp"

#include "lib/bounded_file.hpp"
#include "lib/json_writer.hpp"
#include "lib/utf8.hpp"
#include "shell/app_config.hpp"
#include "updates/minisign.hpp"

#include <fmt/format.h>

#include <span>

namespace korvane {
namespace {

std::expected<MinisignPublicKey, std::string> parse_key(std::string_view text) {
  // Bare base64 is tried first; when that fails, the key-file form is tried and only its error is
  // reported.
  if (auto bare = parse_minisign_public_key(text)) return bare;
  return parse_minisign_public_key_file(text);
}

}  // namespace

std::expected<OfflineBundleResult, std::string> verify_offline_bundle(
    const std::string& installer_path, const std::string& signature_path,
    const std::optional<std::string>& pubkey) {
  // A key passed by the caller replaces the configured offline-bundle key entirely.
  std::string_view key_text =
      pubkey ? std::string_view(*pubkey) : shell::app_config().updater.offline_bundle_pubkey;
  auto key = parse_key(key_text);
  if (!key)
    return std::unexpected(fmt::format("Invalid updater public key format: {}", key.error()));

  auto installer = read_bounded_file(installer_path, kMaxInstallerBytes);
  if (!installer) {
    return std::unexpected(fmt::format("Failed to read installer file '{}': {}", installer_path,
                                       installer.error().reason(kMaxInstallerBytes)));
  }

  auto unreadable_signature = [&](std::string_view why) {
    return std::unexpected(
        fmt::format("Failed to read signature file '{}': {}", signature_path, why));
  };
  auto signature_bytes = read_bounded_file(signature_path, kMaxSignatureBytes);
  if (!signature_bytes)
    return unreadable_signature(signature_bytes.error().reason(kMaxSignatureBytes));
  std::string signature_text(signature_bytes->begin(), signature_bytes->end());
  // The signature text must be valid UTF-8 before parsing, and this failure is reported as a read
  // failure of the signature file rather than as a bad format.
  if (!is_valid_utf8(signature_text))
    return unreadable_signature("stream did not contain valid UTF-8");

  auto signature = parse_minisign_signature(signature_text);
  if (!signature) {
    return std::unexpected(fmt::format("Invalid minisign signature format: {}", signature.error()));
  }
  if (auto verified = verify_minisign(*installer, *key, *signature); !verified) {
    return std::unexpected(
        fmt::format("Minisign signature verification failed: {}", verified.error()));
  }
  // installer_bytes is the size of the bytes actually read and verified.
  return OfflineBundleResult{.valid = true,
                             .installer_bytes = installer->size(),
                             .message = std::string(kOfflineBundleVerified)};
}

std::string offline_bundle_result_json(const OfflineBundleResult& result) {
  std::string out;
  JsonWriter(out)
      .begin_object()
      .key("valid")
      .value(result.valid)
      .key("installer_bytes")
      .value(result.installer_bytes)
      .key("message")
      .value(result.message)
      .end_object();
  return out;
}

}  // namespace korvane
