/*
 * Drives the parse_dump_bytes command through dispatch_command with a throwaway registry and host.
 * It checks that argument errors come back before decoding and that the reply equals dump_to_json
 * of parse_dump on the same bytes. It also checks that a table reply differs only in its records
 * member. Separately, it checks that dump_to_json writes averages that read back exactly and
 * escapes any name text.
 */
#include "lib/dispatcher.hpp"
#include "protocol/dump_json.hpp"
#include "support/prof_builder.hpp"

#include <gtest/gtest.h>
#include <boost/json/parse.hpp>

#include <charconv>

namespace korvane {
namespace {

// The reply starts as an error, so a command that never responds fails the caller's checks;
// dispatch_command must also report the command as handled.
Reply invoke(std::variant<std::string, RawBody> payload, bool table_reply = false) {
  StateRegistry states;
  Host host{states, [](std::uint64_t, std::string) {}};
  Reply reply = std::unexpected(std::string("no reply"));
  Invocation inv{.command = "parse_dump_bytes",
                 .payload = std::move(payload),
                 .host = &host,
                 .respond = [&](Reply r) { reply = std::move(r); },
                 .table_reply = table_reply};
  EXPECT_TRUE(dispatch_command(command_table(), std::move(inv)));
  return reply;
}

// Builds the arguments by hand, with salvage inserted as raw JSON text so a test can pass any
// literal there.
std::string args(const std::vector<std::uint8_t>& bytes, std::string_view salvage) {
  std::string out = "{\"bytes\":[";
  for (std::size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(bytes[i]);
  return out + "],\"salvage\":" + std::string(salvage) + "}";
}

TEST(ParseDumpBytes, ArgumentsAreCheckedBeforeTheDecoderRuns) {
  struct Case {
    std::variant<std::string, RawBody> payload;
    std::string error;
  };
  const Case cases[] = {
      // A decoder run would answer with its too-short text instead.
      {R"({"bytes":[1]})",
       "invalid args `salvage` for command `parse_dump_bytes`: command parse_dump_bytes missing "
       "required key salvage"},
      {R"({"bytes":[80,82,79,70,256],"salvage":true})",
       "invalid args `bytes` for command `parse_dump_bytes`: invalid value: integer `256`, "
       "expected u8"},
      {RawBody{'P', 'R', 'O', 'F'},
       "invalid args `bytes` for command `parse_dump_bytes`: command parse_dump_bytes expected a "
       "value for key bytes but the IPC call used a bytes payload"},
      {args({1, 2, 3, 4, 5, 6}, "false"), "Invalid magic signature (expected b\"PROF\")"},
  };
  for (const Case& c : cases) {
    // Every case must fail; only the last has valid arguments and so reaches the decoder, whose
    // magic check produces the error.
    Reply reply = invoke(c.payload);
    ASSERT_FALSE(reply) << *reply;
    EXPECT_EQ(reply.error(), c.error);
  }
}

TEST(ParseDumpBytes, RepliesWithTheDecodedSnapshot) {
  auto bytes = testing::build_prof(testing::sample_prof_spec(40));
  Reply reply = invoke(args(bytes, "true"));
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, dump_to_json(*parse_dump(bytes, true)));
}

// The page's rebuild of the table is checked against the objects form in
// ui/model/nativeDifferential.test.ts; here, that a caller asking for tables gets one.
TEST(ParseDumpBytes, WritesTheRecordsAsOneTableWhenAsked) {
  auto bytes = testing::build_prof(testing::sample_prof_spec(40));
  Reply reply = invoke(args(bytes, "false"), true);
  ASSERT_TRUE(reply) << reply.error();
  auto table = boost::json::parse(*reply).as_object();
  // The objects form is decoded with the same salvage flag, so both replies describe the same
  // dump.
  auto objects = boost::json::parse(dump_to_json(*parse_dump(bytes, false))).as_object();
  EXPECT_EQ(table.at("records").at("count"), 40);
  // The 40 records become one table with 15 columns; once records are removed from both, every
  // other member must match.
  EXPECT_EQ(table.at("records").at("columns").as_array().size(), 15u);
  table.erase("records");
  objects.erase("records");
  EXPECT_EQ(table, objects);
}

// The average is the one float of a record: its text must read back as the very same double.
TEST(DumpJson, AverageReadsBackAsTheSameDouble) {
  const std::pair<std::uint64_t, std::uint32_t> totals[] = {
      {10, 3}, {1, 7}, {1, 4294967295u}, {18446744073709551615u, 1}, {100000, 1}, {2, 3}};
  for (auto [total, calls] : totals) {
    DumpParseResult dump;
    // A lone record makes the only avgCycles in the text its own.
    dump.records.push_back(derive_record(1, 0, calls, total, 0, 1, {}));
    std::string json = dump_to_json(dump);
    // 12 skips the key with its quotes and colon; from_chars must stop exactly at the following
    // comma, so the whole number is read.
    std::size_t at = json.find("\"avgCycles\":") + 12;
    double back = 0;
    auto r = std::from_chars(json.data() + at, json.data() + json.size(), back);
    ASSERT_EQ(*r.ptr, ',');
    EXPECT_EQ(back, dump.records[0].avg_cycles) << json.substr(at, 30);
  }
}

// Decoded names are plain, but the front end may hand back any text: it must stay JSON.
TEST(DumpJson, NamesAreEscaped) {
  DumpParseResult dump;
  dump.records.push_back(derive_record(1, 0, 1, 1, 1, 1, {}));
  dump.records[0].function_name = "q\"\\\n\x01\xC3\xA9";
  // 300 bytes of 0x1F are all control characters, each of which has to be escaped.
  dump.records[0].caller_name = std::string(300, '\x1F');
  auto doc = boost::json::parse(dump_to_json(dump));
  const auto& record = doc.at("records").at(0);
  EXPECT_EQ(record.at("functionName").as_string(), dump.records[0].function_name);
  EXPECT_EQ(record.at("callerName").as_string(), dump.records[0].caller_name);
}

}  // namespace
}  // namespace korvane
