/*
 * Turns a decoded snapshot into JSON through a JsonWriter. write_dump_json writes the header
 * object first, with its metadata and crash parts as nested objects or null. The records follow
 * under one key, either as an array of objects or as a JsonTable of columns built from the same
 * members in the same order. The trailer CRC and its validity come last. dump_to_json reserves a
 * string sized from the record count and form, then runs write_dump_json into it.
 */
#include "protocol/dump_json.hpp"

#include "lib/json_table.hpp"

namespace korvane {
namespace {

void write_metadata(JsonWriter& out, const ExtMetadata& m) {
  out.begin_object();
  out.key("targetUuid").value(m.target_uuid);
  out.key("elfChecksum").value(m.elf_checksum);
  out.key("buildTimestamp").value(m.build_timestamp);
  out.key("gitCommit").value(m.git_commit);
  out.key("compilerFlags").value(m.compiler_flags);
  out.end_object();
}

void write_crash(JsonWriter& out, const CrashInfo& c) {
  out.begin_object();
  out.key("reasonCode").value(c.reason_code);
  out.key("reasonName").value(c.reason_name);
  out.key("timestamp").value(c.timestamp);
  out.key("payloadLen").value(c.payload_len);
  out.key("headerCrc32").value(c.header_crc32);
  out.end_object();
}

void write_header(JsonWriter& out, const DumpHeader& h) {
  out.begin_object();
  out.key("version").value(h.version);
  out.key("recordCount").value(h.record_count);
  out.key("frequency").value(h.frequency);
  out.key("droppedFunctions").value(h.dropped_functions);
  out.key("stackOverflows").value(h.stack_overflows);
  out.key("unmatchedExits").value(h.unmatched_exits);
  out.key("staleFrames").value(h.stale_frames);
  out.key("contextOverflows").value(h.context_overflows);
  out.key("timeMode").value(h.time_mode);
  out.key("timeModeName").value(h.time_mode_name);
  out.key("headerFlags").value(h.header_flags);
  out.key("headerSize").value(h.header_size);
  out.key("probeOverhead").value(h.probe_overhead);
  out.key("nestedOverhead").value(h.nested_overhead);
  out.key("sessionId").value(h.session_id);
  // The key is written before the branch, so "extMetadata" is always present, holding either an
  // object or null; "crashInfo" below follows the same pattern.
  out.key("extMetadata");
  if (h.ext_metadata) {
    write_metadata(out, *h.ext_metadata);
  } else {
    out.null();
  }
  out.key("crashInfo");
  if (h.crash_info) {
    write_crash(out, *h.crash_info);
  } else {
    out.null();
  }
  out.end_object();
}

// Records are most of a snapshot's text (tens of megabytes for 65,535 of them), so each is
// written in one step into room for its longest possible text.
void write_record(JsonWriter& out, const DumpRecord& r) {
  // Only the three strings vary in length, so their room comes from JsonCursor::string_room of
  // each size; every other key and number fits in the fixed 640 added to them.
  std::size_t most = 640 + JsonCursor::string_room(r.function_name.size()) +
                     JsonCursor::string_room(r.caller_name.size()) +
                     JsonCursor::string_room(r.source_location.size());
  // The lambda writes through a cursor placed at the reserved room and hands back c.end(), the
  // point where its text stopped.
  out.value_with(most, [&](char* at) {
    JsonCursor c(at);
    c.raw("{\"fnAddress\":").number(r.fn_address);
    c.raw(",\"callerSite\":").number(r.caller_site);
    c.raw(",\"functionName\":").string(r.function_name);
    c.raw(",\"callerName\":").string(r.caller_name);
    c.raw(",\"sourceLocation\":").string(r.source_location);
    c.raw(",\"callCount\":").number(r.call_count);
    c.raw(",\"totalCycles\":").number(r.total_cycles);
    c.raw(",\"minCycles\":").number(r.min_cycles);
    c.raw(",\"maxCycles\":").number(r.max_cycles);
    c.raw(",\"avgCycles\":").number(r.avg_cycles);
    c.raw(",\"jitterCycles\":").number(r.jitter_cycles);
    c.raw(",\"stddevCycles\":").number(r.stddev_cycles);
    c.raw(",\"p50Cycles\":").number(r.p50_cycles);
    c.raw(",\"p99Cycles\":").number(r.p99_cycles);
    // The first bucket is written on its own so that commas fall only between elements: counts {3,
    // 0, 7, ...} come out as [3,0,7,...]. A Histogram always has eight entries, so buckets[0]
    // exists.
    c.raw(",\"buckets\":[").number(r.buckets[0]);
    for (std::size_t b = 1; b < r.buckets.size(); ++b) c.raw(",").number(r.buckets[b]);
    c.raw("]}");
    return c.end();
  });
}

// The same members in the same order as `write_record`, one column each. The page rebuilds
// exactly these columns fastest (ui/platform/snapshotRecordRows.ts): change both together.
void write_record_table(JsonWriter& out, const std::vector<DumpRecord>& records) {
  // The table is given the row count up front. Each column gets a getter taking a row index, and
  // the helpers bind a member pointer so that one lambda shape serves every field of a type.
  JsonTable table(records.size());
  auto u32 = [&](std::string_view key, std::uint32_t DumpRecord::*field) {
    // The getter holds records by reference, so records must outlive the table; the table is
    // written before this function returns.
    table.u32(key, [&records, field](std::size_t i) { return records[i].*field; });
  };
  auto text = [&](std::string_view key, std::string DumpRecord::*field) {
    table.text(key,
               [&records, field](std::size_t i) { return std::string_view(records[i].*field); });
  };
  u32("fnAddress", &DumpRecord::fn_address);
  u32("callerSite", &DumpRecord::caller_site);
  text("functionName", &DumpRecord::function_name);
  text("callerName", &DumpRecord::caller_name);
  text("sourceLocation", &DumpRecord::source_location);
  u32("callCount", &DumpRecord::call_count);
  // Rounded to a double as the page reads the JSON number; exact up to 2^53.
  table.f64("totalCycles",
            [&](std::size_t i) { return static_cast<double>(records[i].total_cycles); });
  u32("minCycles", &DumpRecord::min_cycles);
  u32("maxCycles", &DumpRecord::max_cycles);
  // avgCycles is already a double, so it goes in unchanged.
  table.f64("avgCycles", [&](std::size_t i) { return records[i].avg_cycles; });
  u32("jitterCycles", &DumpRecord::jitter_cycles);
  u32("stddevCycles", &DumpRecord::stddev_cycles);
  u32("p50Cycles", &DumpRecord::p50_cycles);
  u32("p99Cycles", &DumpRecord::p99_cycles);
  // Each row contributes Histogram{}.size() values; the getter takes the row i and the bucket k.
  table.u32_list("buckets", Histogram{}.size(),
                 [&](std::size_t i, std::size_t k) { return records[i].buckets[k]; });
  table.write(out);
}

}  // namespace

// Both forms put the header before the records and the trailer fields after them.
void write_dump_json(JsonWriter& out, const DumpParseResult& dump, RecordForm form) {
  out.begin_object();
  out.key("header");
  write_header(out, dump.header);
  out.key("records");
  if (form == RecordForm::Table) {
    write_record_table(out, dump.records);
  } else {
    out.begin_array();
    for (const DumpRecord& r : dump.records) write_record(out, r);
    out.end_array();
  }
  // trailerCrc32 is 0 and crcValid false when the snapshot had no trailer.
  out.key("trailerCrc32").value(dump.trailer_crc32);
  out.key("crcValid").value(dump.crc_valid);
  out.end_object();
}

std::string dump_to_json(const DumpParseResult& dump, RecordForm form) {
  std::string text;
  // Typical records take about 300 characters as objects, about 150 in a table; the last one
  // is given room for its longest.
  text.reserve(2048 + dump.records.size() * (form == RecordForm::Table ? 180 : 360));
  JsonWriter out(text);
  write_dump_json(out, dump, form);
  return text;
}

}  // namespace korvane
