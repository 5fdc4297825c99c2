/*
 * Writes a whole file in binary mode with C stdio and turns any failure into the system's error
 * text with its number.
 */
#include "updates/read_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace korvane {
namespace {

std::unexpected<std::string> system_failure(int error) {
  return std::unexpected(
      fmt::format("{} (os error {})", std::generic_category().message(error), error));
}

}  // namespace

std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return system_failure(errno);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // errno is saved before fclose, which may change it, so a failed write reports the write's own
  // error; the file is still closed in that case.
  int write_error = errno;
  bool closed = std::fclose(file) == 0;
  if (!written) return system_failure(write_error);
  if (!closed) return system_failure(errno);
  return {};
}

}  // namespace korvane
