/*
 * Parses semantic-style versions and ranks them. Parsing strips one leading v, checks and drops
 * build metadata after the first +, and collects pre-release identifiers after the first -. It
 * then requires exactly three numeric core parts. Comparison orders by the core numbers first,
 * then by the pre-release identifiers one by one.
 */
#include "updates/release_version.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace korvane {
namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part: digits without a leading zero, within 64 bits.
std::optional<std::uint64_t> number(std::string_view s) {
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Always yields at least one part: "" gives {""} and "1..2" gives {"1", "", "2"}, so empty parts
// reach the validity checks and are rejected there.
std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto end = s.find(at);
    parts.push_back(s.substr(0, end));
    if (end == std::string_view::npos) return parts;
    s.remove_prefix(end + 1);
  }
}

bool valid_identifier(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

int compare_identifiers(std::string_view a, std::string_view b) {
  bool a_num = is_digits(a), b_num = is_digits(b);
  if (a_num && b_num) {
    // Numbers are ordered by digit count, then by text, which matches numeric order because
    // pre-release numbers were parsed without leading zeros; "9" ranks below "10".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers rank lower
  return a.compare(b);
}

}  // namespace

std::expected<ReleaseVersion, std::string> parse_release_version(std::string_view text) {
  auto invalid = [&] {
    return std::unexpected(fmt::format("'{}' is not a version of the form 1.2.3", text));
  };
  std::string_view rest = text;
  if (rest.starts_with('v')) rest.remove_prefix(1);
  // The plus is found before the dash, so a dash inside build metadata such as "1.2.3+build-7" is
  // not taken for a pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(plus + 1), '.'))
      if (!valid_identifier(id)) return invalid();
    rest = rest.substr(0, plus);
  }
  ReleaseVersion version;
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(dash + 1), '.')) {
      // Numeric identifiers must also pass number(), so "rc.01" or a number beyond 64 bits is
      // refused.
      if (!valid_identifier(id) || (is_digits(id) && !number(id))) return invalid();
      version.prerelease.emplace_back(id);
    }
    rest = rest.substr(0, dash);
  }
  auto core = split(rest, '.');
  if (core.size() != 3) return invalid();
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return invalid();
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compare_release_versions(const ReleaseVersion& a, const ReleaseVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}})
    if (x != y) return x < y ? -1 : 1;
  // A pre-release ranks below the release it leads to.
  if (a.prerelease.empty() || b.prerelease.empty())
    return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
  // Identifiers are compared pairwise, with the sign of compare_identifiers normalized to -1 or 1.
  // If all shared ones tie, the longer list ranks higher, so 1.0.0-alpha ranks below
  // 1.0.0-alpha.1.
  for (std::size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i)
    if (int c = compare_identifiers(a.prerelease[i], b.prerelease[i])) return c < 0 ? -1 : 1;
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace korvane
