#include "protocol/dump_json.hpp"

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

void write_record(JsonWriter& out, const DumpRecord& r) {
  out.begin_object();
  out.key("fnAddress").value(r.fn_address);
  out.key("callerSite").value(r.caller_site);
  out.key("functionName").value(r.function_name);
  out.key("callerName").value(r.caller_name);
  out.key("sourceLocation").value(r.source_location);
  out.key("callCount").value(r.call_count);
  out.key("totalCycles").value(r.total_cycles);
  out.key("minCycles").value(r.min_cycles);
  out.key("maxCycles").value(r.max_cycles);
  out.key("avgCycles").value(r.avg_cycles);
  out.key("jitterCycles").value(r.jitter_cycles);
  out.key("stddevCycles").value(r.stddev_cycles);
  out.key("p50Cycles").value(r.p50_cycles);
  out.key("p99Cycles").value(r.p99_cycles);
  out.key("buckets").begin_array();
  for (std::uint16_t count : r.buckets) out.value(count);
  out.end_array();
  out.end_object();
}

}  // namespace

void write_dump_json(JsonWriter& out, const DumpParseResult& dump) {
  out.begin_object();
  out.key("header");
  write_header(out, dump.header);
  out.key("records").begin_array();
  for (const DumpRecord& r : dump.records) write_record(out, r);
  out.end_array();
  out.key("trailerCrc32").value(dump.trailer_crc32);
  out.key("crcValid").value(dump.crc_valid);
  out.end_object();
}

std::string dump_to_json(const DumpParseResult& dump) {
  std::string text;
  text.reserve(512 + dump.records.size() * 360);
  JsonWriter out(text);
  write_dump_json(out, dump);
  return text;
}

}  // namespace korvane
