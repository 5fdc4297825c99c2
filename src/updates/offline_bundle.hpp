// Verification of an offline update bundle: an installer copied onto the machine with its
// detached minisign signature. Only checks; never runs, copies or deletes the installer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace korvane {

inline constexpr std::string_view kOfflineBundleVerified =
    "Offline update bundle signature verified successfully.";

// Installers are read into memory whole and verified in one pass. A desktop installer of this
// program is tens of megabytes; 256 MiB leaves ample room for growth and keeps a wrong path
// (a disk image, a device) from taking the machine's memory.
inline constexpr std::size_t kMaxInstallerBytes = 256 * 1024 * 1024;
// A minisign signature file is four short lines; the trusted comment is the only free text.
inline constexpr std::size_t kMaxSignatureBytes = 64 * 1024;

struct OfflineBundleResult {
  bool valid = false;
  std::uint64_t installer_bytes = 0;
  std::string message;
};

// Checks the installer against its signature with `pubkey` (bare base64 or the text of a key
// file), or with the built-in offline-bundle key when none is given. Every failure is an error
// text naming the step that failed.
std::expected<OfflineBundleResult, std::string> verify_offline_bundle(
    const std::string& installer_path, const std::string& signature_path,
    const std::optional<std::string>& pubkey);

std::string offline_bundle_result_json(const OfflineBundleResult& result);

}  // namespace korvane
