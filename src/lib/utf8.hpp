// UTF-8 checks for text that may hold any bytes (ELF and DWARF data, file paths).
#pragma once

#include <string>
#include <string_view>

namespace korvane {

bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD.
std::string to_utf8_lossy(std::string_view text);

}  // namespace korvane
