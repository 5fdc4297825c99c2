// A decoded snapshot of the largest size a snapshot can declare (65,535 records), with made-up
// figures: the shell decodes and writes it once while the window is idle after start-up, so the
// first real snapshot of that size finds the process's memory already handed out.
#pragma once

#include "protocol/parse_dump.hpp"

#include <string>

namespace korvane {

inline constexpr std::size_t kLargestRecordCount = 65'535;

DumpParseResult largest_sample_dump();

// The sample's reply to a caller that asked for tables (what the front end asks for).
std::string largest_sample_table_reply();

}  // namespace korvane
