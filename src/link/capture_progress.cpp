/*
 * Writes a capture progress message as a two-member JSON object, with expected as null until the
 * first block's end is known.
 */
#include "link/capture_progress.hpp"

#include "lib/json_writer.hpp"

namespace korvane {

std::string serialize_capture_progress(const CaptureProgress& progress) {
  std::string out;
  JsonWriter json(out);
  json.begin_object().key("received").value(progress.received).key("expected");
  if (progress.expected) {
    json.value(*progress.expected);
  } else {
    json.null();
  }
  json.end_object();
  return out;
}

}  // namespace korvane
