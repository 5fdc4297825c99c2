#include "protocol/stream_json.hpp"

#include "lib/json_writer.hpp"

namespace korvane {

std::string stream_result_json(const StreamParseResult& result) {
  // An event takes a little over 100 characters.
  constexpr std::size_t kEventTextEstimate = 112;
  std::string out;
  out.reserve(256 + result.events.size() * kEventTextEstimate);
  JsonWriter w(out);
  w.begin_object().key("events").begin_array();
  for (const StreamEvent& e : result.events) {
    w.begin_object();
    w.key("eventType").value(e.eventType);
    w.key("eventName").value(stream_event_name(e.eventType));
    w.key("ctxId").value(e.ctxId);
    w.key("deltaTicks").value(e.deltaTicks);
    w.key("payload").value(e.payload);
    w.key("timestampTicks").value(e.timestampTicks);
    w.end_object();
  }
  w.end_array();
  const StreamStats& s = result.stats;
  w.key("stats").begin_object();
  w.key("framesReceived").value(s.framesReceived);
  w.key("framesValid").value(s.framesValid);
  w.key("framesCrcError").value(s.framesCrcError);
  w.key("droppedFrames").value(s.droppedFrames);
  w.key("corruptBytesSkipped").value(s.corruptBytesSkipped);
  w.end_object().end_object();
  return out;
}

}  // namespace korvane
