#include "updates/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

namespace korvane {
namespace {

std::unexpected<std::string> system_failure(int error) {
  return std::unexpected(
      fmt::format("{} (os error {})", std::generic_category().message(error), error));
}

bool write_all(int fd, std::span<const char> content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    content = content.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a folder that cannot be synced (some network file systems)
// still holds the new file, so this is best effort.
void sync_folder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::span<const char> content, mode_t new_file_mode) {
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // Beside the old file, so that the rename stays within one file system and is atomic.
  std::string temp = (folder / ("." + path.filename().string() + ".new-XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return system_failure(errno);

  struct stat old {};
  mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 07777 : new_file_mode;
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, content) && ::fsync(fd) == 0;
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return system_failure(error);
  }
  sync_folder(folder);
  return {};
}

}  // namespace korvane
