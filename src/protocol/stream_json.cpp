#include "protocol/stream_json.hpp"

#include "lib/json_writer.hpp"

#include <limits>

namespace korvane {
namespace {

void write_event(JsonWriter& w, const StreamEvent& e) {
  w.begin_object();
  w.key("eventType").value(e.eventType);
  w.key("eventName").value(stream_event_name(e.eventType));
  w.key("ctxId").value(e.ctxId);
  w.key("deltaTicks").value(e.deltaTicks);
  w.key("payload").value(e.payload);
  w.key("timestampTicks").value(e.timestampTicks);
  w.end_object();
}

// The longest text an event can take, comma included, so that the result is allocated once:
// growing a string of tens of megabytes would copy it again and again.
std::size_t longest_event_text() {
  static const std::size_t longest = [] {
    std::string text = ",";
    JsonWriter w(text);
    write_event(w, {11, 255, 65535, 0xFFFFFFFFu, std::numeric_limits<std::uint64_t>::max()});
    return text.size();
  }();
  return longest;
}

}  // namespace

std::string stream_result_json(const StreamParseResult& result) {
  std::string out;
  out.reserve(256 + result.events.size() * longest_event_text());
  JsonWriter w(out);
  w.begin_object().key("events").begin_array();
  for (const StreamEvent& e : result.events) write_event(w, e);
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
