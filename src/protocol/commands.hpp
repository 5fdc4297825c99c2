// Bodies of the snapshot and stream decoding commands.
#pragma once

#include "lib/dispatcher.hpp"

namespace korvane {

// parse_dump_bytes {bytes, salvage}: the decoded snapshot as JSON.
Reply parse_dump_bytes(Call& call);

}  // namespace korvane
