// bench_dwarf: what a user waits for on two large real ELF files built with -g -O2, one of many
// even units and one dominated by a single large unit: dwarf_load_elf and the first resolution
// of 4,096 return addresses, both through the command harness (one process: start-up, the raw
// file, the replies) and in this process (open, validate, index, function list with sources,
// then the resolution on the freshly loaded image); a second resolution and a single address;
// set against llvm-symbolizer --inlining and addr2line -i resolving the same addresses in one
// process run each, with and without their start-up. Then the memory of one load and of the
// images kept, and the agreement of every address's frames with the symbolizer's.
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"
#include "large_elf.hpp"
#include "lib/heap_tuning.hpp"
#include "lib/json_writer.hpp"
#include "one_unit_elf.hpp"
#include "symbolizer.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using korvane::ElfBytes;
constexpr int kRounds = 3;

double elapsed_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of a few rounds, in milliseconds; `prepare` runs untimed before each.
double best_ms(
    const std::function<void()>& run, const std::function<void()>& prepare = [] {},
    int rounds = kRounds) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    auto start = Clock::now();
    run();
    best = std::min(best, elapsed_ms(start));
  }
  return best;
}

// Peak resident memory (KiB) of a child process that runs `work`.
long child_peak_kib(const std::function<void()>& work) {
  pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return usage.ru_maxrss;
}

void run_tool(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "bench_dwarf: failed: %s\n", command.c_str());
    std::exit(1);
  }
}

korvane::IndexedLoad load(const ElfBytes& bytes) {
  auto loaded = korvane::load_and_index_elf_image(bytes);
  if (!loaded) {
    std::fprintf(stderr, "bench_dwarf: %s\n", loaded.error().c_str());
    std::exit(1);
  }
  return std::move(*loaded);
}

// `count` return addresses spread over the functions, each somewhere inside its function.
std::vector<std::uint64_t> spread_addresses(const std::vector<korvane::FunctionEntry>& functions,
                                            std::size_t count) {
  std::vector<std::uint64_t> out;
  std::uint64_t seed = 0x9e3779b97f4a7c15;
  for (std::size_t i = 0; i < count; ++i) {
    const auto& f = functions[i * functions.size() / count];
    seed = seed * 6364136223846793005 + 1442695040888963407;
    out.push_back(f.address + 1 + (seed >> 33) % std::max<std::uint64_t>(1, f.size));
  }
  return out;
}

struct ToolRun {
  double full_ms;
  double startup_ms;
};

ToolRun time_tool(const std::string& command, const std::string& list, const std::string& empty) {
  return {best_ms([&] { run_tool(command + " < '" + list + "' > /dev/null"); }),
          best_ms([&] { run_tool(command + " < '" + empty + "' > /dev/null"); })};
}

struct HarnessRun {
  double ms;
  long peak_kib;
};

// The harness script's run as the front end's host would do it: load the raw file, then
// resolve `addresses` with the handle it gave. Best time and least peak memory of a few rounds;
// every round's replies must both succeed.
HarnessRun time_harness(const std::filesystem::path& elf,
                        const std::vector<std::uint64_t>& addresses,
                        const std::filesystem::path& folder) {
  std::filesystem::path script = folder / "harness-script.jsonl";
  std::filesystem::path replies = folder / "harness-replies.jsonl";
  std::string list;
  for (std::uint64_t a : addresses) list += fmt::format("{}{}", list.empty() ? "" : ",", a);
  std::ofstream(script) << fmt::format(
      "{{\"command\":\"dwarf_load_elf\",\"rawFile\":{}}}\n"
      "{{\"command\":\"dwarf_resolve_return_addresses\",\"args\":{{\"handle\":1,"
      "\"addresses\":[{}]}}}}\n",
      korvane::json_string(elf.string()), list);
  HarnessRun best{1e300, std::numeric_limits<long>::max()};
  std::filesystem::path peak = folder / "harness-peak.txt";
  // Spawned without copying this process's memory, and through time(1), which reports the
  // harness's own peak.
  std::string time_tool = "/usr/bin/time";
  std::vector<std::string> args = {time_tool,     "-f",           "%M",       "-o",
                                   peak.string(), KORVANE_INVOKE, "--script", script.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (int i = 0; i < kRounds; ++i) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, replies.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    auto start = Clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, time_tool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
      waitpid(pid, &status, 0);
    }
    best.ms = std::min(best.ms, elapsed_ms(start));
    posix_spawn_file_actions_destroy(&actions);
    long kib = 0;
    std::ifstream(peak) >> kib;
    best.peak_kib = std::min(best.peak_kib, kib);
    std::ifstream in(replies);
    std::string load_reply, resolve_reply;
    std::getline(in, load_reply);
    std::getline(in, resolve_reply);
    if (status != 0 || !load_reply.starts_with("{\"ok\"") ||
        !resolve_reply.starts_with("{\"ok\"")) {
      std::fprintf(stderr, "bench_dwarf: the harness failed: %.200s %.200s\n", load_reply.c_str(),
                   resolve_reply.c_str());
      std::exit(1);
    }
  }
  return best;
}

// Read into a buffer of the file's size: no grown and dropped buffers stay in the heap for the
// memory measurements' children to reuse.
ElfBytes read_image(const std::filesystem::path& elf) {
  korvane::ByteBuffer bytes(std::filesystem::file_size(elf));
  std::ifstream(elf, std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return std::make_shared<const korvane::ByteBuffer>(std::move(bytes));
}

// Peak resident memory (KiB) of a child that does nothing, of one that loads the image once,
// and of one that keeps four images as the cache keeps them.
struct Memory {
  long baseline_kib, one_kib, four_kib;
};

Memory measure_memory(const ElfBytes& bytes) {
  long baseline_kib = child_peak_kib([] {});
  long one_kib = child_peak_kib([&] { (void)load(bytes); });
  long four_kib = child_peak_kib([&] {
    std::vector<korvane::ElfImage> kept;
    for (int i = 0; i < 4; ++i) {
      kept.push_back(load(std::make_shared<const korvane::ByteBuffer>(*bytes)).image);
    }
  });
  return {baseline_kib, one_kib, four_kib};
}

void bench_image(const std::filesystem::path& elf, const ElfBytes& bytes, const Memory& memory,
                 const std::filesystem::path& folder) {
  auto [baseline_kib, one_kib, four_kib] = memory;
  korvane::IndexedLoad loaded = load(bytes);
  const auto& functions = loaded.load.functions;
  std::vector<std::uint64_t> addresses =
      spread_addresses(functions, korvane::kMaxResolvedAddresses);
  std::vector<std::uint64_t> lookups;
  std::string list_text;
  for (std::uint64_t a : addresses) {
    lookups.push_back(korvane::lookup_address(a, false, true));
    list_text += fmt::format("0x{:x}\n", lookups.back());
  }
  std::filesystem::path list = folder / "addresses.txt";
  std::filesystem::path empty = folder / "no-addresses.txt";
  std::ofstream(list) << list_text;
  std::ofstream(empty) << "";
  HarnessRun harness = time_harness(elf, addresses, folder);

  auto resolve = [&](const korvane::ElfImage& image, std::span<const std::uint64_t> some) {
    auto resolved = korvane::resolve_addresses(*image, some, true);
    if (!resolved) {
      std::fprintf(stderr, "bench_dwarf: %s\n", resolved.error().c_str());
      std::exit(1);
    }
  };
  double load_ms = best_ms([&] { (void)load(bytes); });
  korvane::ElfImage fresh;
  double first_ms = best_ms([&] { resolve(fresh, addresses); }, [&] { fresh = load(bytes).image; });
  double warm_ms = best_ms([&] { resolve(fresh, addresses); });
  std::vector<std::uint64_t> one = {addresses[addresses.size() / 2]};
  double single_ms = best_ms([&] { resolve(fresh, one); }, [] {}, 20);

  ToolRun symbolizer =
      time_tool(fmt::format("llvm-symbolizer-19 --inlining --obj='{}'", elf.string()), list, empty);
  ToolRun addr2line = time_tool(fmt::format("addr2line -i -f -e '{}'", elf.string()), list, empty);

  std::size_t inlined = 0;
  auto frames = korvane::resolve_addresses(*fresh, addresses, true);
  auto theirs = korvane::symbolizer::symbolize(elf, lookups);
  std::map<korvane::symbolizer::Difference, std::size_t> differences;
  std::map<korvane::symbolizer::Difference, std::vector<std::string>> examples;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    auto ours = korvane::symbolizer::from_source_frames((*frames)[i].frames);
    auto d = korvane::symbolizer::compare(ours, theirs.at(i));
    ++differences[d];
    inlined += ours.size() > 1;
    auto& shown = examples[d];
    if (d != korvane::symbolizer::Difference::kNone && shown.size() < 4) {
      const auto& name = theirs.at(i).empty() ? std::string("-") : theirs.at(i).back().function;
      shown.push_back(fmt::format("0x{:x}: {} frames against {}, theirs {:.100}", lookups[i],
                                  ours.size(), theirs.at(i).size(), name));
    }
  }

  double image_mb = bytes->size() / 1e6;
  fmt::print("\n{}\n", elf.filename().string());
  fmt::print("image: {:.1f} MB, {} functions, {} return addresses ({} resolve to inlined code)\n",
             image_mb, functions.size(), addresses.size(), inlined);
  fmt::print("harness process: load the raw file, resolve 4,096 addresses: {:8.1f} ms\n",
             harness.ms);
  fmt::print("load (open, validate, index, function list with sources): {:8.1f} ms\n", load_ms);
  fmt::print("first resolve of 4,096 addresses after the load:         {:8.1f} ms\n", first_ms);
  fmt::print("second resolve of the same 4,096 addresses:              {:8.1f} ms\n", warm_ms);
  fmt::print("resolve of 1 address in a warm image:                    {:8.3f} ms  (target < 5)\n",
             single_ms);
  auto tool = [&](const char* name, const ToolRun& run) {
    fmt::print("{:<34} {:8.1f} ms, start-up {:6.1f} ms, without it {:8.1f} ms\n", name, run.full_ms,
               run.startup_ms, run.full_ms - run.startup_ms);
  };
  tool("llvm-symbolizer-19 --inlining:", symbolizer);
  tool("addr2line -i -f:", addr2line);
  double cold = load_ms + first_ms;
  fmt::print(
      "ratio harness process / symbolizer run:        {:5.2f} (with its start-up), {:5.2f} "
      "(without)  target <= 0.5\n",
      harness.ms / symbolizer.full_ms, harness.ms / (symbolizer.full_ms - symbolizer.startup_ms));
  fmt::print(
      "ratio load + first resolve / symbolizer run:   {:5.2f} (with its start-up), {:5.2f} "
      "(without)  target <= 0.5\n",
      cold / symbolizer.full_ms, cold / (symbolizer.full_ms - symbolizer.startup_ms));
  fmt::print(
      "ratio load + first resolve / addr2line run:    {:5.2f} (with its start-up), {:5.2f} "
      "(without)\n",
      cold / addr2line.full_ms, cold / (addr2line.full_ms - addr2line.startup_ms));
  fmt::print(
      "speed-up of a warm resolve over the symbolizer: {:5.1f}x (with its start-up), "
      "{:5.1f}x (without)  target >= 5\n",
      symbolizer.full_ms / warm_ms, (symbolizer.full_ms - symbolizer.startup_ms) / warm_ms);

  double one_mb = (one_kib - baseline_kib) / 1024.0;
  double four_mb = (four_kib - baseline_kib) / 1024.0;
  double per_byte = four_mb * 1024 * 1024 / 4 / static_cast<double>(bytes->size());
  fmt::print(
      "peak memory of one load: {:.1f} MB above the process's {:.1f} MB ({:.1f} x the "
      "image)\n",
      one_mb, baseline_kib / 1024.0, one_mb * 1024 * 1024 / bytes->size());
  fmt::print("peak memory of the harness process: {:.1f} MB ({:.1f} x the image)\n",
             harness.peak_kib / 1024.0, harness.peak_kib * 1024.0 / bytes->size());
  fmt::print(
      "four images kept with their indexes: {:.1f} MB ({:.1f} x their bytes); four 64 MiB "
      "images at that rate: {:.0f} MiB (target < 6 x)\n",
      four_mb, per_byte, 4 * 64 * per_byte);

  fmt::print("agreement with llvm-symbolizer-19 on the 4,096 addresses:\n");
  for (auto [d, count] : differences) {
    fmt::print("  {:5} {}\n", count, korvane::symbolizer::describe(d));
    for (const std::string& line : examples[d]) fmt::print("        {}\n", line);
  }
}

}  // namespace

int main() {
  // The heap as the application sets it up: the in-process figures are the application's.
  korvane::keep_large_buffers_in_heap();
  std::filesystem::path folder = KORVANE_BENCH_DATA;
  std::filesystem::path elfs[] = {korvane::bench::large_elf(folder),
                                  korvane::bench::one_unit_elf(folder)};
  ElfBytes images[] = {read_image(elfs[0]), read_image(elfs[1])};
  // Measured first, before this process has parsed anything: a child's load would otherwise
  // reuse the heap pages an earlier load left.
  Memory memory[] = {measure_memory(images[0]), measure_memory(images[1])};
  for (int i = 0; i < 2; ++i) bench_image(elfs[i], images[i], memory[i], folder);
  return 0;
}
