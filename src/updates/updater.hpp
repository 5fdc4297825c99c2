// The updater of this Linux build: finds a newer release in the configured release manifest,
// downloads its program file, checks the file's minisign signature against the configured
// updater key, and replaces the running program file with it.
#pragma once

#include "updates/release_manifest.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace korvane {

inline constexpr std::string_view kUpdatesDisabled =
    "Updates are disabled by system/enterprise policy.";
// A manifest is a few hundred bytes; the cap keeps a wrong or hostile server from filling memory.
inline constexpr std::uint64_t kManifestMaxBytes = 1 << 20;
// The download is held in memory until its signature is checked.
inline constexpr std::uint64_t kProgramMaxBytes = std::uint64_t{1} << 30;

struct UpdaterSettings {
  std::string endpoint;  // HTTPS address of the release manifest
  std::string pubkey;    // base64 of the minisign public-key file that releases are signed with
  std::optional<std::string> ca_file;  // trusted authorities; none means the system's
  std::filesystem::path program;       // the program file an update replaces
  std::string current_version;
};

struct UpdateOffer {
  ReleaseManifest release;
  std::string current_version;
};

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::uint64_t chunk_length)> progress;
  std::function<void()> finished;
};

// A release newer than the running version, none when there is none. Refused while the
// update policy's mode is "off".
std::expected<std::optional<UpdateOffer>, std::string> check_for_update(
    const UpdaterSettings& settings);

// The offer's program file, verified against the updater key; nothing is installed. Refused
// while the mode is "off".
std::expected<std::string, std::string> download_update(const UpdaterSettings& settings,
                                                        const UpdateOffer& offer,
                                                        const DownloadEvents& events);

// Replaces the program file with verified bytes; a failure leaves the old program in place.
std::expected<void, std::string> install_update(const UpdaterSettings& settings,
                                                std::string_view program);

// Download, verify, install.
std::expected<void, std::string> download_and_install_update(const UpdaterSettings& settings,
                                                             const UpdateOffer& offer,
                                                             const DownloadEvents& events);

}  // namespace korvane
