#include "shell/download_name.hpp"

namespace korvane::shell {
namespace {

constexpr std::string_view kSeparators = "/\\";
// Characters a Windows or Unix file system refuses in a name, besides the separators and the
// control characters.
constexpr std::string_view kRefused = "<>:\"|?*";
constexpr std::string_view kFallback = "download";
// Past this many numbered names the plain one is returned and the download fails as taken.
constexpr int kMaxNumbered = 9999;
// File systems take names of up to 255 bytes; a longer one would fail the download. The cap
// leaves room for the " (9999)" a taken name gets.
constexpr std::size_t kMaxNameBytes = 240;

bool refused(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f || kRefused.find(c) != std::string_view::npos;
}

// The longest start of `text` of whole UTF-8 characters within `bytes`.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xc0) == 0x80) --bytes;
  return text.substr(0, bytes);
}

// A name within the cap: its stem shortened, the extension kept whole unless it alone is too long.
std::string capped(const std::string& name) {
  if (name.size() <= kMaxNameBytes) return name;
  const auto dot = name.find('.', 1);
  const std::string_view extension =
      dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot);
  if (extension.size() >= kMaxNameBytes) return std::string(utf8_prefix(name, kMaxNameBytes));
  return std::string(utf8_prefix(std::string_view(name).substr(0, dot),
                                 kMaxNameBytes - extension.size())) +
         std::string(extension);
}

}  // namespace

std::string clean_file_name(std::string_view suggested) {
  const auto end = suggested.find_last_not_of(kSeparators);
  if (end == std::string_view::npos) return std::string(kFallback);
  suggested = suggested.substr(0, end + 1);
  const auto slash = suggested.find_last_of(kSeparators);
  std::string base(slash == std::string_view::npos ? suggested : suggested.substr(slash + 1));
  for (char& c : base)
    if (refused(c)) c = '_';
  base = capped(base);
  // Windows drops trailing dots and blanks from a name, and a leading blank is easily missed.
  // This also leaves nothing of "." and "..".
  const auto last = base.find_last_not_of(". ");
  if (last == std::string::npos) return std::string(kFallback);
  const auto first = base.find_first_not_of(' ');
  return base.substr(first, last - first + 1);
}

std::string download_file_name(std::string_view suggested,
                               const std::function<bool(const std::string&)>& taken) {
  const std::string base = clean_file_name(suggested);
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
