// The release manifest: a small static JSON file on the update server that describes the
// latest release and where each platform's program file and its minisign signature are.
//
//   {"version": "1.0.1", "notes": "...", "pub_date": "2026-12-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://...", "signature": "<base64>"}}}
//
// `signature` is the base64 of the whole minisign signature file's text.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The manifest's entry for the platform this program was built for.
inline constexpr std::string_view kUpdatePlatform =
#if defined(__aarch64__)
    "linux-aarch64";
#else
    "linux-x86_64";
#endif

struct ReleaseManifest {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> date;
  std::string url;        // HTTPS address of this platform's program file
  std::string signature;  // the text of its minisign signature file
  std::string raw;        // the manifest as received
};

// The failure says which part of the manifest is missing or malformed.
std::expected<ReleaseManifest, std::string> parse_release_manifest(std::string_view json);

}  // namespace korvane
