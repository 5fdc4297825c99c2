/*
 * Runs the updater's three steps: check_for_update reads the release manifest over HTTPS and
 * compares versions, download_update fetches the offered program file and verifies its minisign
 * signature, and install_update replaces the program file. download_and_install_update chains the
 * last two. The check and the download each reload the update policy on every call, so nothing is
 * kept between calls and a change to Off takes effect at once.
 */
#include "updates/updater.hpp"

#include "updates/https_get.hpp"
#include "updates/minisign.hpp"
#include "updates/release_version.hpp"
#include "updates/replace_file.hpp"
#include "updates/update_policy_store.hpp"

#include <fmt/format.h>
#include <sodium.h>

#include <span>
#include <vector>

namespace korvane {
namespace {

// Reads the policy file and the environment overrides afresh each time; a file that is missing or
// invalid counts as the default Manual mode, so only an explicit Off refuses.
bool updates_off() { return load_update_policy().mode == UpdateMode::Off; }

std::expected<MinisignPublicKey, std::string> updater_key(std::string_view base64) {
  auto invalid = [](std::string_view why) {
    return std::unexpected(fmt::format("Invalid updater public key format: {}", why));
  };
  if (sodium_init() < 0) return invalid(kMinisignInvalidEncoding);
  // Base64 yields at most 3 bytes per 4 characters; the 3 spare bytes cover a length that is not a
  // multiple of 4, e.g. 58 characters give 42 + 3 = 45 bytes of room.
  std::vector<unsigned char> file(base64.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // Whitespace is skipped, so a key pasted with line breaks still decodes; length receives the
  // decoded byte count.
  if (sodium_base642bin(file.data(), file.size(), base64.data(), base64.size(), " \t\r\n", &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return invalid(kMinisignInvalidEncoding);
  }
  auto key = parse_minisign_public_key_file({reinterpret_cast<const char*>(file.data()), length});
  if (!key) return invalid(key.error());
  return key;
}

// The same checks as an offline bundle's: key, signature file, then the bytes.
std::expected<void, std::string> verify_release(const UpdaterSettings& settings,
                                                const UpdateOffer& offer, std::string_view bytes) {
  // The key is checked first, so a malformed configured key fails every download before the
  // signature is read.
  auto key = updater_key(settings.pubkey);
  if (!key) return std::unexpected(key.error());
  auto signature = parse_minisign_signature(offer.release.signature);
  if (!signature) {
    return std::unexpected(fmt::format("Invalid minisign signature format: {}", signature.error()));
  }
  std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (auto verified = verify_minisign(data, *key, *signature); !verified) {
    return std::unexpected(
        fmt::format("Minisign signature verification failed: {}", verified.error()));
  }
  return {};
}

}  // namespace

// The running version is parsed before any request, so a bad configured version fails without
// touching the network.
std::expected<std::optional<UpdateOffer>, std::string> check_for_update(
    const UpdaterSettings& settings) {
  if (updates_off()) return std::unexpected(std::string(kUpdatesDisabled));
  auto current = parse_release_version(settings.current_version);
  if (!current) return std::unexpected(current.error());
  auto text = https_get({.url = settings.endpoint,
                         .ca_file = settings.ca_file,
                         .max_bytes = kManifestMaxBytes,
                         .on_start = {},
                         .on_chunk = {}});
  if (!text) return std::unexpected(text.error());
  auto release = parse_release_manifest(*text);
  if (!release) return std::unexpected(release.error());
  // The manifest parser has checked the version already.
  if (compare_release_versions(*parse_release_version(release->version), *current) <= 0) {
    // Equal versions count as no update: a manifest at the running version gives none, not an
    // offer.
    return std::nullopt;
  }
  return UpdateOffer{.release = std::move(*release), .current_version = settings.current_version};
}

std::expected<std::string, std::string> download_update(const UpdaterSettings& settings,
                                                        const UpdateOffer& offer,
                                                        const DownloadEvents& events) {
  // The policy is checked again here, so an offer made before the mode turned Off cannot be
  // downloaded.
  if (updates_off()) return std::unexpected(std::string(kUpdatesDisabled));
  auto bytes =
      https_get({.url = offer.release.url,
                 .ca_file = settings.ca_file,
                 .max_bytes = kProgramMaxBytes,
                 .on_start = [&](std::optional<std::uint64_t> length) { events.started(length); },
                 .on_chunk = [&](std::span<const char> chunk) { events.progress(chunk.size()); }});
  if (!bytes) return std::unexpected(bytes.error());
  // This only marks the end of the transfer; verification follows and may still fail the call.
  events.finished();
  if (auto verified = verify_release(settings, offer, *bytes); !verified)
    return std::unexpected(verified.error());
  return bytes;
}

std::expected<void, std::string> install_update(const UpdaterSettings& settings,
                                                std::string_view program) {
  if (auto replaced = replace_file(settings.program, program, 0755); !replaced) {
    return std::unexpected(fmt::format("Cannot install the update to {}: {}",
                                       settings.program.string(), replaced.error()));
  }
  return {};
}

std::expected<void, std::string> download_and_install_update(const UpdaterSettings& settings,
                                                             const UpdateOffer& offer,
                                                             const DownloadEvents& events) {
  auto program = download_update(settings, offer, events);
  if (!program) return std::unexpected(program.error());
  // Install runs only on bytes that downloaded and passed verification.
  return install_update(settings, *program);
}

}  // namespace korvane
