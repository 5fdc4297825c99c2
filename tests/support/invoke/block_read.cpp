#include "block_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvane::invoke {
namespace {

// Makes room for `size` bytes without setting them: the read that follows writes them.
void grow(std::string& out, std::size_t size) {
  out.resize_and_overwrite(size, [](char*, std::size_t n) { return n; });
}
void grow(ByteBuffer& out, std::size_t size) { out.resize(size); }

template <class Bytes>
std::optional<Bytes> read_all(int fd) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  Bytes out;
  // A regular file's size is known: one allocation, and the final short read ends it.
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    out.reserve(static_cast<std::size_t>(info.st_size) + 1);
  }
  std::size_t used = 0;
  for (;;) {
    if (out.size() == used) grow(out, std::max(used + kBlock, out.capacity()));
    ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    used += static_cast<std::size_t>(n);
  }
  out.resize(used);
  return out;
}

}  // namespace

std::optional<std::string> read_text(int fd) { return read_all<std::string>(fd); }

std::optional<ByteBuffer> read_bytes(int fd) { return read_all<ByteBuffer>(fd); }

std::optional<ByteBuffer> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto bytes = read_bytes(fd);
  ::close(fd);
  return bytes;
}

}  // namespace korvane::invoke
