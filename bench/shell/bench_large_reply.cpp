// The native side of the two largest replies the page waits for, on the thread that answers the
// call: the table reply of the largest snapshot (65,535 records with metadata) written from the
// decoded records and cut into the scripts that carry it to the page; and a 3 MiB capture as a
// base64 reply with its scripts. Each step is set against copying the same number of bytes into
// fresh memory in the same run, the least any step that writes that text could cost. The same
// records as objects (a caller that takes no tables) are carried in parts, measured alike.
#include "lib/dispatcher.hpp"
#include "lib/heap_tuning.hpp"
#include "protocol/dump_json.hpp"
#include "protocol/parse_dump.hpp"
#include "shell/bridge.hpp"
#include "support/prof_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

// Best of several runs, in milliseconds: the least disturbed measure of the work itself.
template <class Run>
double best_ms(Run run) {
  double best = 1e9;
  auto deadline = Clock::now() + std::chrono::milliseconds(1500);
  for (int i = 0; i < 5 || (i < 200 && Clock::now() < deadline); ++i) {
    auto start = Clock::now();
    auto out = run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (out.empty()) std::exit(1);
  }
  return best;
}

// The text copied into memory taken for the purpose, as each step takes its own.
double copy_ms(const std::string& text) {
  return best_ms([&] {
    std::string to;
    to.resize_and_overwrite(text.size(), [&](char* p, std::size_t n) {
      std::memcpy(p, text.data(), n);
      return n;
    });
    return to;
  });
}

std::size_t script_bytes(const std::vector<std::string>& scripts) {
  std::size_t n = 0;
  for (const std::string& s : scripts) n += s.size();
  return n;
}

void report(const char* step, double ms, double baseline) {
  fmt::print("  {:<44} {:7.2f} ms  ratio to the copy {:5.2f}\n", step, ms, ms / baseline);
}

}  // namespace

int main() {
  // As the application does: large buffers stay in the heap between calls.
  keep_large_buffers_in_heap();
  testing::ProfSpec spec = testing::sample_prof_spec(65'535);
  spec.metadata = testing::ProfMetadataSpec{};
  const std::vector<std::uint8_t> snapshot = testing::build_prof(spec);
  auto dump = parse_dump(snapshot, false);
  if (!dump) {
    fmt::print(stderr, "the largest snapshot does not decode: {}\n", dump.error());
    return 1;
  }

  const std::string table = dump_to_json(*dump, RecordForm::Table);
  const std::vector<std::string> table_scripts = shell::large_reply_scripts(1, table);
  fmt::print(
      "Largest snapshot ({} bytes, {} records): table reply {} bytes, {} scripts of {} bytes\n",
      snapshot.size(), dump->records.size(), table.size(), table_scripts.size(),
      script_bytes(table_scripts));
  double table_copy = copy_ms(table);
  report("copy of the reply's bytes (baseline)", table_copy, table_copy);
  report("table writer (dump_to_json, table form)",
         best_ms([&] { return dump_to_json(*dump, RecordForm::Table); }), table_copy);
  report("delivery scripts (large_reply_scripts)",
         best_ms([&] { return shell::large_reply_scripts(1, table); }), table_copy);

  // The same records as objects, for a caller that does not take tables: cut into parts.
  const std::string objects = dump_to_json(*dump, RecordForm::Objects);
  fmt::print("The same records as objects: reply {} bytes\n", objects.size());
  double objects_copy = copy_ms(objects);
  report("copy of the reply's bytes (baseline)", objects_copy, objects_copy);
  report("delivery scripts (large_reply_scripts)",
         best_ms([&] { return shell::large_reply_scripts(1, objects); }), objects_copy);

  Call call({.command = "tcp_capture",
             .payload = {},
             .host = nullptr,
             .respond = {},
             .bytes_reply = true});
  const std::string capture = call.byte_array(snapshot);
  fmt::print("Capture of the same bytes as base64: reply {} bytes\n", capture.size());
  double capture_copy = copy_ms(capture);
  report("copy of the reply's bytes (baseline)", capture_copy, capture_copy);
  report("base64 reply (Call::byte_array)", best_ms([&] { return call.byte_array(snapshot); }),
         capture_copy);
  report("delivery scripts (large_reply_scripts)",
         best_ms([&] { return shell::large_reply_scripts(1, capture); }), capture_copy);
  return 0;
}
