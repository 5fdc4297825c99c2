#include "lib/dispatcher.hpp"

#include <array>

namespace korvane {

std::span<const CommandRow> command_table() {
  static const std::array<CommandRow, 0> rows = {};
  return rows;
}

}  // namespace korvane
