/*
 * Maps a kind's configuration text to WatchedFileKind and decides whether a file name carries one
 * of that kind's extensions. has_watched_extension takes the text after the file name's last dot,
 * requires it to be valid UTF-8, and compares it with watched_extensions's list ignoring ASCII
 * case only.
 */
#include "file_watch/watched_file_kind.hpp"

#include "lib/utf8.hpp"

#include <algorithm>
#include <array>

namespace korvane {
namespace {

// These arrays have static storage, so the spans watched_extensions returns stay valid for the
// program's life.
constexpr std::array<std::string_view, 1> kElfExtensions = {"elf"};
constexpr std::array<std::string_view, 2> kSnapshotExtensions = {"bin", "dump"};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

std::optional<WatchedFileKind> watched_file_kind(std::string_view text) {
  if (text == "elf") return WatchedFileKind::Elf;
  if (text == "snapshot") return WatchedFileKind::Snapshot;
  return std::nullopt;
}

std::span<const std::string_view> watched_extensions(WatchedFileKind kind) {
  if (kind == WatchedFileKind::Elf) return kElfExtensions;
  return kSnapshotExtensions;
}

bool has_watched_extension(const std::filesystem::path& path, WatchedFileKind kind) {
  std::string name = path.filename().native();
  // The last dot counts: "trace.tar.dump" yields "dump", and "trace." yields an empty extension
  // that matches nothing.
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string_view extension = std::string_view(name).substr(dot + 1);
  if (!is_valid_utf8(extension)) return false;
  return std::ranges::any_of(watched_extensions(kind), [&](std::string_view listed) {
    return same_ignoring_ascii_case(extension, listed);
  });
}

}  // namespace korvane
