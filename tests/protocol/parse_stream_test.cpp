/*
 * Checks parse_stream against one table of byte streams, first by calling it directly and then by
 * sending the same bytes through the parse_stream_bytes command of a korvane-invoke process, so
 * both paths must agree. Each case builds its input with the builder helpers slots, frame and
 * concat, and lists the expected events with running timestamps and the five frame counters.
 * Further tests pin the event-type names, the key order of stream_result_json, and the errors the
 * command gives for missing or ill-typed arguments.
 */
#include "protocol/parse_stream.hpp"
#include "protocol/stream_json.hpp"
#include "stream_builder.hpp"

#include "harness/invoke_script.hpp"

#include "lib/json_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

using testing::Bytes;
using testing::concat;
using testing::frame;
using testing::kSyncMarker;
using testing::slots;

// One table row; an empty events list expects no events and an empty stats list expects default
// stats.
struct Case {
  const char* name;
  Bytes bytes;
  bool verify_crc;
  std::vector<StreamEvent> events;  // {type, ctx, delta, payload, timestamp}
  StreamStats stats;                // {received, valid, crcError, dropped, corruptSkipped}
};

// Built once and shared, so the direct test and the dispatcher test walk the same cases in the
// same order; the dispatcher test matches replies to cases by index.
const std::vector<Case>& cases() {
  // Worked examples: the EPOCH case runs 10, 10 + 1000 = 1010, then 1015; in the bad-CRC case the
  // eight bytes after the magic (seq 3, count 2, CRC 0xDEADBEEF) read as a type-3 slot with delta
  // 2, so the next slots land at 2 + 5 = 7 and 7 + 6 = 13, and only the four magic bytes count as
  // skipped.
  static const std::vector<Case> table = {
      {"empty buffer", {}, true, {}, {}},
      {"EPOCH adds its payload instead of its delta",
       slots({{1, 0, 10, 0}, {4, 0, 7, 1000}, {2, 0, 5, 0}}),
       true,
       {{1, 0, 10, 0, 10}, {4, 0, 7, 1000, 1010}, {2, 0, 5, 0, 1015}},
       {}},
      {"running time spans frames and unframed slots and is 64 bits wide",
       concat({frame(0, slots({{4, 0, 1, 0xFFFFFFFF}})), slots({{4, 0, 1, 0xFFFFFFFF}}),
               frame(1, slots({{4, 0, 1, 0xFFFFFFFF}, {9, 3, 2, 0}}))}),
       true,
       {{4, 0, 1, 0xFFFFFFFF, 0xFFFFFFFFull},
        {4, 0, 1, 0xFFFFFFFF, 0x1FFFFFFFEull},
        {4, 0, 1, 0xFFFFFFFF, 0x2FFFFFFFDull},
        {9, 3, 2, 0, 0x2FFFFFFFFull}},
       {2, 2, 0, 0, 0}},
      {"seven stray bytes at the end",
       concat({slots({{1, 0, 3, 0x100}}), Bytes(7, 0xAB)}),
       true,
       {{1, 0, 3, 0x100, 3}},
       {0, 0, 0, 0, 7}},
      {"a stray byte before an event",
       concat({{0x20}, slots({{3, 2, 4, 9}})}),
       true,
       {{3, 2, 4, 9, 4}},
       {0, 0, 0, 0, 1}},
      {"filler slots count nothing",
       slots({{0, 9, 9, 9}, {1, 0, 2, 0}, {0, 1, 1, 1}}),
       true,
       {{1, 0, 2, 0, 2}},
       {}},
      {"unframed SYNC with the marker",
       slots({{6, 1, 2, kSyncMarker}}),
       true,
       {{6, 1, 2, kSyncMarker, 2}},
       {}},
      {"unframed SYNC without the marker steps one byte",
       {6, 1, 5, 0, 0, 0, 0, 0, 0},
       true,
       {{1, 5, 0, 0, 0}},
       {0, 0, 0, 0, 1}},
      {"SYNC inside a frame needs no marker",
       frame(0, slots({{6, 0, 1, 0}})),
       true,
       {{6, 0, 1, 0, 1}},
       {1, 1, 0, 0, 0}},
      {"count-0 frame with CRC 0", frame(1, {}), true, {}, {1, 1, 0, 0, 0}},
      // seq 256 puts a zero after the magic: the rest of the rejected header reads as a filler.
      {"count-0 frame with CRC 1, checked", frame(256, {}, 1), true, {}, {1, 0, 1, 0, 4}},
      {"count-0 frame with CRC 1, unchecked", frame(256, {}, 1), false, {}, {1, 1, 0, 0, 0}},
      {"a bad frame's bytes after its magic are read again",
       frame(3, slots({{1, 0, 5, 0x800}, {2, 0, 6, 0}}), 0xDEADBEEF),
       true,
       {{3, 0, 2, 0xDEADBEEF, 2}, {1, 0, 5, 0x800, 7}, {2, 0, 6, 0, 13}},
       {1, 0, 1, 0, 4}},
      {"a bad CRC is accepted when unchecked",
       frame(3, slots({{1, 0, 5, 0x800}, {2, 0, 6, 0}}), 0xDEADBEEF),
       false,
       {{1, 0, 5, 0x800, 5}, {2, 0, 6, 0, 11}},
       {1, 1, 0, 0, 0}},
      {"non-event slots inside a frame pass silently",
       frame(0, slots({{0, 1, 1, 1}, {200, 1, 1, 1}, {7, 1, 3, 0x1234}})),
       true,
       {{7, 1, 3, 0x1234, 3}},
       {1, 1, 0, 0, 0}},
      {"a frame running past the end",
       concat({slots({{1, 0, 1, 0}}), frame(0, slots({{2, 0, 1, 0}}), {}, 3)}),
       true,
       {{1, 0, 1, 0, 1}},
       {1, 0, 0, 0, 20}},
      {"seq 7 then 10", concat({frame(7, {}), frame(10, {})}), true, {}, {2, 2, 0, 2, 0}},
      {"seq 65535 then 0", concat({frame(65535, {}), frame(0, {})}), true, {}, {2, 2, 0, 0, 0}},
      {"seq 65535 then 1", concat({frame(65535, {}), frame(1, {})}), true, {}, {2, 2, 0, 1, 0}},
      {"seq 5 then 2", concat({frame(5, {}), frame(2, {})}), true, {}, {2, 2, 0, 65532, 0}},
      {"a rejected frame leaves the last sequence number",
       concat({frame(255, {}), frame(256, {}, 1), frame(257, {})}),
       true,
       {},
       {3, 2, 1, 1, 4}},
      {"the magic alone is four stray bytes", {'S', 'T', 'F', 'R'}, true, {}, {0, 0, 0, 0, 4}},
      {"a tail shorter than a slot after the magic",
       {'S', 'T', 'F', 'R', 1, 0, 0, 0, 0, 0, 0},
       true,
       {},
       {0, 0, 0, 0, 11}},
  };
  // Drops count the sequence gap modulo 65536: 7 then 10 loses 10 − 7 − 1 = 2, and 5 then 2 gives
  // (2 − 5 − 1) mod 65536 = 65532. A frame past the end skips its 12 header bytes plus its one
  // 8-byte slot, 20 in all.
  return table;
}

// SCOPED_TRACE tags each failure with the case name; events and stats are compared whole and
// printed through the builder's PrintTo overloads.
TEST(ParseStream, Cases) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    StreamParseResult r = parse_stream(c.bytes, c.verify_crc);
    EXPECT_EQ(r.events, c.events);
    EXPECT_EQ(r.stats, c.stats);
  }
}

TEST(ParseStream, EventNames) {
  const char* names[] = {"ENTER",         "EXIT",         "SWITCH",      "EPOCH",     "DROP",
                         "SYNC",          "SLA_BREACH",   "ISR_ENTER",   "ISR_EXIT",  "SYNC_WAIT",
                         "SYNC_ACQUIRED", "SYNC_RELEASE", "SLEEP_ENTER", "SLEEP_EXIT"};
  // Types 1 to 14 map to names in table order, so type t reads names[t - 1].
  for (int type = 1; type <= 14; ++type) EXPECT_EQ(stream_event_name(type), names[type - 1]);
  EXPECT_EQ(stream_event_name(0), "");
  EXPECT_EQ(stream_event_name(15), "");
}

TEST(StreamJson, KeysInOrder) {
  // Stats 1 to 5 are all different, so any two swapped counters would show in the text.
  StreamParseResult r{{{4, 2, 7, 1000, 1010}}, {1, 2, 3, 4, 5}};
  EXPECT_EQ(stream_result_json(r),
            R"({"events":[{"eventType":4,"eventName":"EPOCH","ctxId":2,"deltaTicks":7,)"
            R"("payload":1000,"timestampTicks":1010}],"stats":{"framesReceived":1,)"
            R"("framesValid":2,"framesCrcError":3,"droppedFrames":4,"corruptBytesSkipped":5}})");
  EXPECT_EQ(stream_result_json({}),
            R"({"events":[],"stats":{"framesReceived":0,"framesValid":0,"framesCrcError":0,)"
            R"("droppedFrames":0,"corruptBytesSkipped":0}})");
}

// Runs each argument object through parse_stream_bytes in one korvane-invoke process; returns
// the reply lines in order.
std::vector<std::string> invoke_each(const std::vector<std::string>& args) {
  // Every argument object becomes one newline-ended command in a single script, so all cases share
  // one process and replies line up with args by position.
  std::string script;
  for (const std::string& a : args) {
    script += R"({"command":"parse_stream_bytes","args":)" + a + "}\n";
  }
  testing::InvokeRun run = testing::invoke_script(script);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  // Pads with empty strings when fewer lines came back, so callers can index every reply and a
  // short run fails as a mismatch instead of an out-of-range read.
  run.lines.resize(args.size());
  return run.lines;
}

std::string args_json(const Bytes& bytes, bool verify_crc) {
  return "{\"bytes\":" + json_bytes(bytes) + ",\"verifyCrc\":" + (verify_crc ? "true" : "false") +
         "}";
}

TEST(ParseStreamBytesCommand, CasesThroughTheDispatcher) {
  std::vector<std::string> args;
  for (const Case& c : cases()) args.push_back(args_json(c.bytes, c.verify_crc));
  std::vector<std::string> replies = invoke_each(args);
  for (std::size_t i = 0; i < cases().size(); ++i) {
    const Case& c = cases()[i];
    SCOPED_TRACE(c.name);
    // The expected reply is built from the case's events and stats, not from parse_stream, and
    // wrapped in an ok object.
    EXPECT_EQ(replies[i], "{\"ok\":" + stream_result_json({c.events, c.stats}) + "}");
  }
}

TEST(ParseStreamBytesCommand, RefusesBadArguments) {
  const std::string prefix = "{\"err\":\"invalid args `";
  struct ArgCase {
    std::string args;
    std::string expected;  // the whole reply, or its start when it ends in "..."
  };
  // {"bytes":[-1]} also lacks verifyCrc but is expected to name bytes, so a bad bytes value is
  // reported before the missing key.
  const ArgCase arg_cases[] = {
      {R"({"bytes":[1,2]})",
       prefix + "verifyCrc` for command `parse_stream_bytes`: command parse_stream_bytes missing "
                "required key verifyCrc\"}"},
      {R"({"verifyCrc":true})",
       prefix + "bytes` for command `parse_stream_bytes`: command parse_stream_bytes missing "
                "required key bytes\"}"},
      {R"({"bytes":[256],"verifyCrc":true})",
       prefix + "bytes` for command `parse_stream_bytes`: ..."},
      {R"({"bytes":[-1]})", prefix + "bytes` for command `parse_stream_bytes`: ..."},
      {R"({"bytes":"AAAA","verifyCrc":true})",
       prefix + "bytes` for command `parse_stream_bytes`: ..."},
      {R"({"bytes":[1],"verifyCrc":"true"})",
       prefix + "verifyCrc` for command `parse_stream_bytes`: ..."},
      {R"({"bytes":[1],"verifyCrc":null})",
       prefix + "verifyCrc` for command `parse_stream_bytes`: ..."},
  };
  std::vector<std::string> args;
  for (const ArgCase& c : arg_cases) args.push_back(c.args);
  std::vector<std::string> replies = invoke_each(args);
  for (std::size_t i = 0; i < std::size(arg_cases); ++i) {
    const ArgCase& c = arg_cases[i];
    const std::string& reply = replies[i];
    SCOPED_TRACE(c.args);
    // Expectations ending in "..." fix only the text up to the key and command names; the three
    // dots are cut off before matching the prefix.
    if (c.expected.ends_with("...")) {
      EXPECT_TRUE(reply.starts_with(c.expected.substr(0, c.expected.size() - 3))) << reply;
    } else {
      EXPECT_EQ(reply, c.expected);
    }
  }
}

}  // namespace
}  // namespace korvane
