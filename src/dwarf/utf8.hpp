// UTF-8 checks for text read from ELF and DWARF data, which may hold any bytes.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view text);

}  // namespace korvane
