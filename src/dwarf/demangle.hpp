// Symbol-name demangling for the Itanium C++ and Rust (legacy and v0) schemes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// Rust names in the short form: no hash element, no crate disambiguators.
std::optional<std::string> demangle_rust(std::string_view name);
std::optional<std::string> demangle_itanium(std::string_view name);

// For a name of unknown language: Rust first, then C++; none when neither scheme takes it.
std::optional<std::string> demangle_any(std::string_view name);

// For a name from a unit that records `language` (DW_AT_language): C++ units use the Itanium
// scheme, Rust units the Rust one, other languages none; no recorded language is `demangle_any`.
std::optional<std::string> demangle_for_language(std::string_view name,
                                                 std::optional<std::uint64_t> language);

}  // namespace korvane
