// Round trip of a capture-sized byte array (4 MiB as a JSON array of numbers) through the real
// bridge of the real window, in each direction, against JSON.stringify + JSON.parse of the same
// array inside the page in the same run. The bridge should cost at most twice the page's own JSON
// work (that is, add no more than that cost again). Native -> page is measured both ways a reply
// can travel: on the call's reply channel (what the front end asks for) and in the response body.
#include "lib/json_writer.hpp"
#include "shell/startup.hpp"

#include <fmt/format.h>

#include <boost/json.hpp>

#include <array>
#include <cstdio>

namespace {

using namespace korvane;

Reply bytes_in(Call& call) {
  auto bytes = call.arg<std::vector<std::uint8_t>>("bytes");
  if (!bytes) return std::unexpected(bytes.error());
  return std::to_string(bytes->size());
}

Reply bytes_out(Call& call) {
  auto count = call.arg<std::uint64_t>("count");
  if (!count) return std::unexpected(count.error());
  std::vector<std::uint8_t> bytes(*count);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return json_bytes(bytes);
}

constexpr std::array<CommandRow, 2> kRows = {{
    {"bench_bytes_in", &bytes_in},
    {"bench_bytes_out", &bytes_out},
}};

// Medians of several runs of each, in milliseconds.
constexpr const char* kPageScript = R"js(
const size = 4 * 1024 * 1024, runs = 5;
const bytes = new Array(size);
for (let i = 0; i < size; i++) bytes[i] = (i * 7) & 255;
const internals = window.__KORVANE_INTERNALS__;
// The front end's call protocol: a large reply arrives on the call's reply channel.
let nextReplyChannel = 1e9;
const call = async (command, body, replyOnChannel = true) => {
  const id = nextReplyChannel++;
  const delivered = new Promise((resolve) => internals.listen(id, resolve));
  const r = await fetch(internals.ipcUrl + command, {
    method: 'POST',
    headers: {
      'Content-Type': 'application/json',
      'X-Korvane-Token': internals.token,
      ...(replyOnChannel ? { 'X-Korvane-Reply-Channel': String(id) } : {}),
    },
    body,
  });
  const text = await r.text();
  const value = r.headers.get('X-Korvane-Reply') === 'channel' ? await delivered : JSON.parse(text);
  internals.unlisten(id);
  if (!r.ok) throw new Error(value);
  return value;
};
const median = async (job) => {
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    await job();
    times.push(performance.now() - t0);
  }
  times.sort((a, b) => a - b);
  return times[runs >> 1];
};
const page = await median(async () => {
  if (JSON.parse(JSON.stringify(bytes)).length !== size) throw new Error('page round trip');
});
const toNative = await median(async () => {
  if ((await call('bench_bytes_in', JSON.stringify({ bytes }))) !== size) throw new Error('in');
});
const fromNativeBody = async (replyOnChannel) =>
  median(async () => {
    const got = await call('bench_bytes_out', JSON.stringify({ count: size }), replyOnChannel);
    if (got.length !== size || got[size - 1] !== bytes[size - 1]) throw new Error('out');
  });
const fromNative = await fromNativeBody(true);
const fromNativeInResponse = await fromNativeBody(false);
return { page, toNative, fromNative, fromNativeInResponse };
)js";

}  // namespace

int main(int argc, char** argv) {
  shell::ShellBuilder builder;
  builder.command_handler(
      [](Invocation invocation) { return dispatch_command(kRows, std::move(invocation)); });
  int status = 1;
  builder.page_task(
      {.script = kPageScript, .done = [&](std::expected<std::string, std::string> r) {
         if (!r) {
           std::fprintf(stderr, "bench_shell_bridge: %s\n", r.error().c_str());
           return;
         }
         auto v = boost::json::parse(*r).as_object();
         double page = v["page"].to_number<double>();
         double in = v["toNative"].to_number<double>();
         double out = v["fromNative"].to_number<double>();
         double in_response = v["fromNativeInResponse"].to_number<double>();
         std::printf("4 MiB as JSON numbers, median of 5 runs\n");
         std::printf("  page JSON.stringify + JSON.parse (baseline)  %8.1f ms\n", page);
         std::printf("  bridge, page -> native                       %8.1f ms  ratio %.2f\n", in,
                     in / page);
         std::printf("  bridge, native -> page                       %8.1f ms  ratio %.2f\n", out,
                     out / page);
         std::printf("  (native -> page in the response body instead     %8.1f ms  ratio %.2f)\n",
                     in_response, in_response / page);
         std::printf(
             "  target: ratio <= 2.00 (the bridge adds at most the page's own cost again)\n");
         status = 0;
       }});
  shell::AppContext context = shell::build_context_on_large_stack(shell::build_app_context);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (auto ran = builder.run(context, shell::parse_launch_options(args)); !ran) {
    shell::fatal(ran.error());
  }
  return status;
}
