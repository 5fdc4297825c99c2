// The architecture name of an ELF file, from its machine field, class and flags.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

std::string_view architecture_name(std::uint16_t machine, bool is64, std::uint32_t flags);

// Only on 32-bit Arm does bit 0 of a code address mean something else (the Thumb state).
inline bool is_arm(std::string_view architecture) { return architecture == "Arm"; }

}  // namespace korvane
