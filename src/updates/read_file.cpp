#include "updates/read_file.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace korvane {
namespace {

std::unexpected<std::string> system_failure(int error) {
  return std::unexpected(
      fmt::format("{} (os error {})", std::generic_category().message(error), error));
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

}  // namespace

std::expected<std::string, std::string> read_whole_file(const std::filesystem::path& path) {
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return system_failure(errno);
  std::string bytes;
  char block[65536];
  while (std::size_t n = std::fread(block, 1, sizeof block, file.get())) bytes.append(block, n);
  // A folder opens for reading on Linux; its first read fails with EISDIR.
  if (std::ferror(file.get())) return system_failure(errno);
  return bytes;
}

std::expected<void, std::string> write_whole_file(const std::filesystem::path& path,
                                                  std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return system_failure(errno);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  int write_error = errno;
  bool closed = std::fclose(file) == 0;
  if (!written) return system_failure(write_error);
  if (!closed) return system_failure(errno);
  return {};
}

}  // namespace korvane
