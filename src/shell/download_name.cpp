#include "shell/download_name.hpp"

namespace korvane::shell {
namespace {

constexpr std::string_view kSeparators = "/\\";
constexpr std::string_view kFallback = "download";
// Past this many numbered names the plain one is returned and the download fails as taken.
constexpr int kMaxNumbered = 9999;

std::string base_name(std::string_view suggested) {
  const auto end = suggested.find_last_not_of(kSeparators);
  if (end == std::string_view::npos) return std::string(kFallback);
  suggested = suggested.substr(0, end + 1);
  const auto slash = suggested.find_last_of(kSeparators);
  const std::string_view base =
      slash == std::string_view::npos ? suggested : suggested.substr(slash + 1);
  if (base == "." || base == "..") return std::string(kFallback);
  return std::string(base);
}

}  // namespace

std::string download_file_name(std::string_view suggested,
                               const std::function<bool(const std::string&)>& taken) {
  const std::string base = base_name(suggested);
  if (!taken(base)) return base;
  // The number goes before the whole extension ("report (1).telemetry.json"); a leading dot
  // starts a hidden file's name, not its extension.
  const auto dot = base.find('.', 1);
  const std::string stem = base.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : base.substr(dot);
  for (int n = 1; n <= kMaxNumbered; ++n) {
    std::string numbered = stem + " (" + std::to_string(n) + ")" + extension;
    if (!taken(numbered)) return numbered;
  }
  return base;
}

}  // namespace korvane::shell
