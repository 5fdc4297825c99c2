// Writing whole files, with the system's description of a failure in the form
// "No such file or directory (os error 2)".
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// Creates or replaces the file with `text`.
std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view text);

}  // namespace korvane
