// The one way a command reads a file it was given by path. Only regular files are read: a
// FIFO would block the reader for ever and a device such as /dev/zero never ends, so the file
// is opened without blocking, checked with fstat before any read, and read no further than the
// caller's cap.
#pragma once

#include "lib/byte_buffer.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace korvane {

struct FileReadError {
  enum class Kind {
    // The system refused the open, the check or a read (a folder reports EISDIR).
    System,
    // A FIFO, socket or device.
    NotRegularFile,
    // More than the cap.
    TooLarge,
  };
  Kind kind;
  int os_error = 0;       // System only
  std::string file_type;  // NotRegularFile only: "a FIFO", "a character device", ...

  // Why the read failed, without the path: "No such file or directory (os error 2)", "it is
  // a FIFO, not a regular file", "it is larger than 65536 bytes".
  std::string reason(std::size_t max_bytes) const;
};

// The whole content of the regular file at `path`, at most `max_bytes` of it.
std::expected<ByteBuffer, FileReadError> read_bounded_file(const std::filesystem::path& path,
                                                           std::size_t max_bytes);

}  // namespace korvane
