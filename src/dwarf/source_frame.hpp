// One frame of an address's source location chain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

struct SourceFrame {
  std::optional<std::string> function;
  std::optional<std::string> file;
  std::optional<std::uint32_t> line;
  std::optional<std::uint32_t> column;

  bool operator==(const SourceFrame&) const = default;
};

}  // namespace korvane
