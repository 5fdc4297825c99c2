// Decoding speed of event streams through the real command: JSON argument text in, JSON result
// text out, as the front end sends and receives them.
//
// Figures: events per second for a 4 MiB well-formed stream (frames of 32 events, CRC checked),
// and the cost per byte of 1 MiB of repeated "STFR" (every candidate frame fails its CRC) as a
// ratio to the well-formed stream's cost per byte. Target: ratio <= 3.
#include "lib/dispatcher.hpp"
#include "lib/json_writer.hpp"
#include "lib/managed_states.hpp"
#include "protocol/parse_stream.hpp"
#include "stream_builder.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace {

using korvane::testing::Bytes;

constexpr std::size_t kWellFormedSize = 4u << 20;
constexpr std::size_t kHostileSize = 1u << 20;
constexpr int kRounds = 5;

Bytes well_formed_stream() {
  std::mt19937 rng(1);
  Bytes out;
  std::uint16_t seq = 0;
  while (out.size() < kWellFormedSize) {
    Bytes slots;
    for (int i = 0; i < 32; ++i) {
      korvane::testing::Slot s;
      s.type = static_cast<std::uint8_t>(1 + rng() % 14);
      s.ctx = static_cast<std::uint8_t>(rng() % 8);
      s.delta = static_cast<std::uint16_t>(rng() % 5000);
      s.payload = s.type == 6 ? korvane::testing::kSyncMarker : 0x08000000u + rng() % 0x10000;
      korvane::testing::put_slot(slots, s);
    }
    Bytes f = korvane::testing::frame(seq++, slots);
    out.insert(out.end(), f.begin(), f.end());
  }
  out.resize(kWellFormedSize);  // the last frame runs past the end: a realistic cut capture
  return out;
}

Bytes repeated_magic() {
  Bytes out(kHostileSize);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = "STFR"[i % 4];
  return out;
}

std::string args_json(const Bytes& bytes) {
  return "{\"bytes\":" + korvane::json_bytes(bytes) + ",\"verifyCrc\":true}";
}

// One call of parse_stream_bytes through the dispatcher; returns the length of the reply text.
std::size_t run_command(korvane::Host& host, const std::string& args) {
  korvane::Invocation invocation;
  invocation.command = "parse_stream_bytes";
  invocation.payload = args;
  invocation.host = &host;
  std::size_t length = 0;
  invocation.respond = [&length](korvane::Reply reply) {
    if (!reply) throw std::runtime_error(reply.error());
    length = reply->size();
  };
  korvane::dispatch_command(korvane::command_table(), std::move(invocation));
  return length;
}

// Best of several rounds, in seconds.
template <class F>
double best_seconds(F&& f) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    f();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main() {
  korvane::StateRegistry states;
  korvane::register_managed_states(states);
  korvane::Host host{states, [](std::uint64_t, std::string) {}};

  Bytes good = well_formed_stream();
  Bytes hostile = repeated_magic();
  std::string good_args = args_json(good);
  std::string hostile_args = args_json(hostile);
  std::size_t events = korvane::parse_stream(good, true).events.size();

  std::size_t reply_size = 0;
  double good_s = best_seconds([&] { reply_size = run_command(host, good_args); });
  double hostile_s = best_seconds([&] { run_command(host, hostile_args); });
  double good_decode_s = best_seconds([&] { korvane::parse_stream(good, true); });
  double hostile_decode_s = best_seconds([&] { korvane::parse_stream(hostile, true); });

  double good_per_byte = good_s / static_cast<double>(good.size());
  double hostile_per_byte = hostile_s / static_cast<double>(hostile.size());
  double ratio = hostile_per_byte / good_per_byte;
  fmt::print(
      "well-formed 4 MiB stream, command: {:.1f} ms, {} events, {:.2f} M events/s, "
      "{:.2f} ns/byte (argument text {:.1f} MB, reply {:.1f} MB)\n",
      good_s * 1e3, events, static_cast<double>(events) / good_s / 1e6, good_per_byte * 1e9,
      static_cast<double>(good_args.size()) / 1e6, static_cast<double>(reply_size) / 1e6);
  fmt::print("repeated \"STFR\" 1 MiB, command:    {:.1f} ms, {:.2f} ns/byte\n", hostile_s * 1e3,
             hostile_per_byte * 1e9);
  fmt::print("decoder alone: well-formed {:.2f} ns/byte, repeated \"STFR\" {:.2f} ns/byte\n",
             good_decode_s / static_cast<double>(good.size()) * 1e9,
             hostile_decode_s / static_cast<double>(hostile.size()) * 1e9);
  fmt::print("ratio hostile/well-formed cost per byte: {:.2f} (target <= 3): {}\n", ratio,
             ratio <= 3 ? "met" : "MISSED");
  return 0;
}
