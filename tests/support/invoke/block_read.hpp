// Whole-input reads in blocks: a large raw body or argument object arrives in a few system calls
// rather than one library call per character.
#pragma once

#include "lib/byte_buffer.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvane::invoke {

// Everything left on `fd` until end of file; none when a read fails.
std::optional<std::string> read_text(int fd);
std::optional<ByteBuffer> read_bytes(int fd);

// The bytes of the file at `path`; none when it cannot be opened or read.
std::optional<ByteBuffer> read_file(const std::string& path);

}  // namespace korvane::invoke
