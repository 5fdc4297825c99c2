// The JSON text of a decoded stream, written in one pass without a document model: a large
// stream has hundreds of thousands of events.
#pragma once

#include "protocol/parse_stream.hpp"

#include <string>

namespace korvane {

// {"events":[{"eventType","eventName","ctxId","deltaTicks","payload","timestampTicks"}...],
//  "stats":{"framesReceived","framesValid","framesCrcError","droppedFrames",
//  "corruptBytesSkipped"}}, keys in that order.
std::string stream_result_json(const StreamParseResult& result);

}  // namespace korvane
