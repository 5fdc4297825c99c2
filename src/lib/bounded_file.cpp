#include "lib/bounded_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace korvane {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

std::unexpected<FileReadError> system_error(int error) {
  return std::unexpected(
      FileReadError{.kind = FileReadError::Kind::System, .os_error = error, .file_type = {}});
}

const char* file_type(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "an unknown kind of file";
}

}  // namespace

std::string FileReadError::reason(std::size_t max_bytes) const {
  switch (kind) {
    case Kind::System:
      return fmt::format("{} (os error {})", std::generic_category().message(os_error), os_error);
    case Kind::NotRegularFile:
      return fmt::format("it is {}, not a regular file", file_type);
    case Kind::TooLarge:
      return fmt::format("it is larger than {} bytes", max_bytes);
  }
  return {};
}

std::expected<ByteBuffer, FileReadError> read_bounded_file(const std::filesystem::path& path,
                                                           std::size_t max_bytes) {
  // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer; a
  // regular file reads the same either way.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return system_error(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return system_error(errno);
  if (S_ISDIR(info.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(info.st_mode)) {
    return std::unexpected(FileReadError{.kind = FileReadError::Kind::NotRegularFile,
                                         .os_error = 0,
                                         .file_type = file_type(info.st_mode)});
  }
  const auto tell_large = [] {
    return std::unexpected(
        FileReadError{.kind = FileReadError::Kind::TooLarge, .os_error = 0, .file_type = {}});
  };
  if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return tell_large();

  // The size is only a hint: the file may grow or shrink while it is read. One byte past the
  // cap tells an over-sized file from one of exactly the cap.
  const std::size_t most = max_bytes + 1;
  ByteBuffer bytes(std::min(most, static_cast<std::size_t>(info.st_size) + 1));
  std::size_t used = 0;
  while (used < most) {
    if (used == bytes.size()) bytes.resize(std::min(most, std::max<std::size_t>(used * 2, 65536)));
    ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > max_bytes) return tell_large();
  bytes.resize(used);
  return bytes;
}

}  // namespace korvane
