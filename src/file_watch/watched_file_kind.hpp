// The kinds of file that can be watched, and which file names each accepts.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace korvane {

enum class WatchedFileKind { Elf, Snapshot };

// "elf" or "snapshot", compared exactly; anything else is none.
std::optional<WatchedFileKind> watched_file_kind(std::string_view text);

// The extensions offered by the dialog for `kind`, lower case.
std::span<const std::string_view> watched_extensions(WatchedFileKind kind);

// Whether the final component of `path` ends in one of `kind`'s extensions, ignoring the case
// of ASCII letters only. A name without a dot, or whose only dot leads it (".bin"), has no
// extension.
bool has_watched_extension(const std::filesystem::path& path, WatchedFileKind kind);

}  // namespace korvane
