// parse_dump_bytes end to end, argument JSON text in and result JSON text out through the real
// dispatcher, against a baseline in the same run that reads the argument through a Boost.JSON
// document and writes the same result with Boost.JSON's serializer.
#include "lib/dispatcher.hpp"
#include "protocol/parse_dump.hpp"
#include "support/prof_builder.hpp"

#include <fmt/format.h>
#include <boost/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Writes every byte as a decimal number, so {1,255} gives {"bytes":[1,255],"salvage":false};
// salvage is always false here.
std::string argument_text(const std::vector<std::uint8_t>& bytes) {
  std::string out = "{\"bytes\":[";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(bytes[i]);
  }
  return out + "],\"salvage\":false}";
}

// Registry and host are static, so they are built on the first call and not again inside a timed
// run; the reply is read as soon as dispatch_command returns, so the command must have responded
// by then, and any refusal ends the process.
std::string through_dispatcher(const std::string& args, bool table = false) {
  static korvane::StateRegistry states;
  static korvane::Host host{states, [](std::uint64_t, std::string) {}};
  korvane::Reply reply;
  korvane::Invocation call{.command = "parse_dump_bytes",
                           .payload = args,
                           .host = &host,
                           .respond = [&](korvane::Reply r) { reply = std::move(r); },
                           .table_reply = table};
  korvane::dispatch_command(korvane::command_table(), std::move(call));
  if (!reply) {
    fmt::print(stderr, "parse_dump_bytes failed: {}\n", reply.error());
    std::exit(1);
  }
  return std::move(*reply);
}

// Key names and their order in these builders must match the dispatcher's reply, since same_json
// compares object members pairwise in order.
boost::json::value metadata_value(const korvane::ExtMetadata& m) {
  return {{"targetUuid", m.target_uuid},
          {"elfChecksum", m.elf_checksum},
          {"buildTimestamp", m.build_timestamp},
          {"gitCommit", m.git_commit},
          {"compilerFlags", m.compiler_flags}};
}

boost::json::value crash_value(const korvane::CrashInfo& c) {
  return {{"reasonCode", c.reason_code},
          {"reasonName", c.reason_name},
          {"timestamp", c.timestamp},
          {"payloadLen", c.payload_len},
          {"headerCrc32", c.header_crc32}};
}

boost::json::value dump_value(const korvane::DumpParseResult& d) {
  const korvane::DumpHeader& h = d.header;
  boost::json::object header{{"version", h.version},
                             {"recordCount", h.record_count},
                             {"frequency", h.frequency},
                             {"droppedFunctions", h.dropped_functions},
                             {"stackOverflows", h.stack_overflows},
                             {"unmatchedExits", h.unmatched_exits},
                             {"staleFrames", h.stale_frames},
                             {"contextOverflows", h.context_overflows},
                             {"timeMode", h.time_mode},
                             {"timeModeName", h.time_mode_name},
                             {"headerFlags", h.header_flags},
                             {"headerSize", h.header_size},
                             {"probeOverhead", h.probe_overhead},
                             {"nestedOverhead", h.nested_overhead},
                             {"sessionId", h.session_id}};
  // Absent extended metadata or crash information becomes a JSON null.
  header["extMetadata"] = h.ext_metadata ? metadata_value(*h.ext_metadata) : nullptr;
  header["crashInfo"] = h.crash_info ? crash_value(*h.crash_info) : nullptr;
  boost::json::array records;
  records.reserve(d.records.size());
  for (const korvane::DumpRecord& r : d.records) {
    boost::json::array buckets(r.buckets.begin(), r.buckets.end());
    records.emplace_back(boost::json::object{{"fnAddress", r.fn_address},
                                             {"callerSite", r.caller_site},
                                             {"functionName", r.function_name},
                                             {"callerName", r.caller_name},
                                             {"sourceLocation", r.source_location},
                                             {"callCount", r.call_count},
                                             {"totalCycles", r.total_cycles},
                                             {"minCycles", r.min_cycles},
                                             {"maxCycles", r.max_cycles},
                                             {"avgCycles", r.avg_cycles},
                                             {"jitterCycles", r.jitter_cycles},
                                             {"stddevCycles", r.stddev_cycles},
                                             {"p50Cycles", r.p50_cycles},
                                             {"p99Cycles", r.p99_cycles},
                                             {"buckets", std::move(buckets)}});
  }
  return {{"header", std::move(header)},
          {"records", std::move(records)},
          {"trailerCrc32", d.trailer_crc32},
          {"crcValid", d.crc_valid}};
}

// The same work with a document model: parse the whole argument, pull the bytes out of the
// array, decode, build the result document and serialize it.
std::string through_document(const std::string& args) {
  // parse, as_object, at and as_array throw on malformed text, a non-object, a missing key or a
  // wrong kind, which ends the benchmark.
  boost::json::object object = boost::json::parse(args).as_object();
  const boost::json::array& array = object.at("bytes").as_array();
  std::vector<std::uint8_t> bytes;
  bytes.reserve(array.size());
  for (const boost::json::value& v : array) {
    // as_int64 throws unless the value is held as a signed integer; a value outside 0..255 ends
    // the process with status 1.
    std::int64_t b = v.as_int64();
    if (b < 0 || b > 255) std::exit(1);
    bytes.push_back(static_cast<std::uint8_t>(b));
  }
  bool salvage = object.at("salvage").as_bool();
  auto dump = korvane::parse_dump(bytes, salvage);
  // A parse refusal also exits with status 1, so this path only completes on input that parse_dump
  // accepts.
  if (!dump) std::exit(1);
  return boost::json::serialize(dump_value(*dump));
}

// Equal documents, numbers compared by value (7 and 7.0 alike).
bool same_json(const boost::json::value& a, const boost::json::value& b) {
  // Numbers are matched before kinds, so an int64, uint64 or double of equal value, each converted
  // to double, compare equal.
  if (a.is_number() && b.is_number()) return a.to_number<double>() == b.to_number<double>();
  if (a.kind() != b.kind()) return false;
  if (a.is_array()) {
    const auto& x = a.get_array();
    const auto& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!same_json(x[i], y[i])) return false;
    }
    return true;
  }
  if (a.is_object()) {
    const auto& x = a.get_object();
    const auto& y = b.get_object();
    // Members are compared position by position, so the same members in another order count as
    // different.
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
      if (i->key() != j->key() || !same_json(i->value(), j->value())) return false;
    }
    return true;
  }
  // Strings, booleans and nulls fall through to plain equality.
  return a == b;
}

// Best of several runs, in seconds: the least disturbed measure of the work itself.
double best_seconds(const std::function<std::string()>& run) {
  // Starts above any plausible time, so the first run always sets it.
  double best = 1e9;
  auto deadline = Clock::now() + std::chrono::milliseconds(1500);
  // At least five runs, then more while the 1.5 s deadline set before the loop has not passed,
  // capped at 200: a 100 ms run stops after about fifteen runs, a 1 ms run at 200, a one-second
  // run after five.
  for (int i = 0; i < 5 || (i < 200 && Clock::now() < deadline); ++i) {
    auto start = Clock::now();
    std::string out = run();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    // An empty reply counts as failure and ends the process.
    if (out.empty()) std::exit(1);
  }
  return best;
}

}  // namespace

// Each count prints its own lines; the program returns 1 at the first count where the two paths
// disagree.
int main() {
  fmt::print(
      "parse_dump_bytes end to end, version-5 records (argument MB/s, ratio = baseline time "
      "/ dispatcher time)\n");
  // Each count builds a sample dump with the testing helpers build_prof and sample_prof_spec and
  // wraps its bytes as the argument text.
  for (std::size_t count : {1000u, 16000u, 65535u}) {
    std::string args =
        argument_text(korvane::testing::build_prof(korvane::testing::sample_prof_spec(count)));
    // Both outputs are parsed back and compared before any timing, so the ratio compares runs that
    // produce the same result.
    if (!same_json(boost::json::parse(through_dispatcher(args)),
                   boost::json::parse(through_document(args)))) {
      fmt::print(stderr, "the two paths disagree at {} records\n", count);
      return 1;
    }
    double ours = best_seconds([&] { return through_dispatcher(args); });
    double baseline = best_seconds([&] { return through_document(args); });
    // Megabytes are 1e6 bytes of argument text and throughput is that over the best time; a ratio
    // above 1 means the dispatcher path was faster.
    double mb = static_cast<double>(args.size()) / 1e6;
    fmt::print(
        "{:>6} records, {:6.2f} MB argument: dispatcher {:7.1f} MB/s ({:6.2f} ms), "
        "Boost.JSON document {:7.1f} MB/s ({:6.2f} ms), ratio {:.2f}x\n",
        count, mb, mb / ours, ours * 1e3, mb / baseline, baseline * 1e3, baseline / ours);
    // The table form a page asks for: the same records as columns.
    std::size_t objects_size = through_dispatcher(args).size();
    std::size_t table_size = through_dispatcher(args, true).size();
    double table = best_seconds([&] { return through_dispatcher(args, true); });
    // The last ratio is object time over table time, so above 1 means the table reply was quicker.
    fmt::print(
        "{:>6} records as a table: {:6.2f} ms, {:5.2f} MB of reply text (as objects {:5.2f} MB), "
        "time ratio to objects {:.2f}x\n",
        count, table * 1e3, table_size / 1e6, objects_size / 1e6, ours / table);
  }
  return 0;
}
