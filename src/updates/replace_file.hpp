// Replacing a file's whole content so that a reader (or the next start of the program) sees
// either the old content or the new one, never a half-written file: the new content is written
// to a temporary file beside the old one, flushed to disk, then renamed over it.
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace korvane {

// Keeps the replaced file's permissions; a file that did not exist gets `new_file_mode`. The
// failure is the system's description ("No space left on device (os error 28)"); the old file
// is then untouched and the temporary file removed.
std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::span<const char> content,
                                              mode_t new_file_mode = 0644);

}  // namespace korvane
