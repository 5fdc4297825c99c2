// The stream command: decodes an imported event stream on the calling thread.
#pragma once

#include "lib/dispatcher.hpp"

namespace korvane {

// parse_stream_bytes(bytes, verifyCrc) -> StreamParseResult. Only argument decoding can fail.
Reply parse_stream_bytes(Call& call);

}  // namespace korvane
