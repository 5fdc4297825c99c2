// The legacy Rust mangling scheme: an Itanium-like nested name "_ZN" {length identifier}* "E"
// whose last element is usually a hash "h" + 16 hexadecimal digits, with "$...$" escapes and
// ".." for "::" inside identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The short form of a legacy Rust symbol name (hash element left out), or none when the name is
// not in that scheme.
std::optional<std::string> demangle_rust_legacy(std::string_view name);

}  // namespace korvane
