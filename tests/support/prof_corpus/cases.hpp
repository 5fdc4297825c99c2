// The golden decode cases of PROF snapshots: input bytes, salvage setting and the outcome they
// must decode to. The corpus writer stores them as neutral JSON for both decoders' tests.
#pragma once

#include "protocol/parse_dump.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korvane::testing {

struct DecodeCase {
  std::string name;
  std::string description;
  std::vector<std::uint8_t> input;
  bool salvage = false;
  // The decoded snapshot, or the error text.
  std::variant<DumpParseResult, std::string> expected;
};

std::vector<DecodeCase> prof_decode_cases();

}  // namespace korvane::testing
