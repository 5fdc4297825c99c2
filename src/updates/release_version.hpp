// Release versions as the release manifest and the application give them ("1.2.0",
// "v1.2.0-rc.1", "1.2.0+build.5"), and their order: a newer release is one that ranks above
// the running version by semantic-version precedence.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct ReleaseVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release
};

// Accepts an optional leading "v"; build metadata after "+" is checked and ignored. The
// failure names the text.
std::expected<ReleaseVersion, std::string> parse_release_version(std::string_view text);

// Negative, zero or positive as `a` ranks below, with or above `b`.
int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b);

}  // namespace korvane
