// bench_dwarf: the cost of dwarf_load_elf's work (open, index, function list with sources) and of
// one resolution request of 4,096 return addresses on a ~12 MB ELF with 20,000 functions, set
// against llvm-symbolizer --inlining and addr2line -i resolving the same addresses in the same
// run; and the peak memory of one load.
#include "dwarf/load_elf.hpp"
#include "dwarf/resolve.hpp"
#include "synthetic_elf.hpp"

#include <fmt/format.h>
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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;

// The best of a few rounds, in milliseconds.
double best_ms(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < kRounds; ++i) {
    auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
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

}  // namespace

int main() {
  std::filesystem::path folder = KORVANE_BENCH_DATA;
  std::filesystem::path elf = korvane::bench::synthetic_elf(folder);
  std::ifstream in(elf, std::ios::binary);
  std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), {}};

  // Measured first, before this process has parsed anything.
  long baseline_kib = child_peak_kib([] {});
  long load_kib = child_peak_kib([&] { (void)korvane::load_elf_image(image); });

  auto load = korvane::load_elf_image(image);
  if (!load) {
    std::fprintf(stderr, "bench_dwarf: %s\n", load.error().c_str());
    return 1;
  }
  // 4,096 return addresses spread over the functions, each a little way into its function.
  std::vector<std::uint64_t> addresses;
  std::string lookups;
  const auto& functions = load->functions;
  for (std::size_t i = 0; i < korvane::kMaxResolvedAddresses; ++i) {
    const auto& f = functions[i * functions.size() / korvane::kMaxResolvedAddresses];
    std::uint64_t address = f.address + std::max<std::uint64_t>(1, f.size / 2);
    addresses.push_back(address);
    lookups += fmt::format("0x{:x}\n", address - 1);
  }
  std::filesystem::path list = folder / "addresses.txt";
  std::ofstream(list) << lookups;

  double load_ms = best_ms([&] { (void)korvane::load_elf_image(image); });
  double resolve_ms = best_ms([&] { (void)korvane::resolve_addresses(image, addresses, true); });
  double symbolizer_ms = best_ms([&] {
    run_tool(fmt::format("llvm-symbolizer-19 --inlining --obj='{}' < '{}' > /dev/null",
                         elf.string(), list.string()));
  });
  double addr2line_ms = best_ms([&] {
    run_tool(
        fmt::format("addr2line -i -f -e '{}' < '{}' > /dev/null", elf.string(), list.string()));
  });

  fmt::print("image: {:.1f} MB, {} functions, {} addresses\n", image.size() / 1e6, functions.size(),
             addresses.size());
  fmt::print("load (open, index, function list with sources): {:8.1f} ms\n", load_ms);
  fmt::print("resolve 4,096 return addresses (open + lookups): {:8.1f} ms\n", resolve_ms);
  fmt::print(
      "llvm-symbolizer-19 --inlining, same addresses:   {:8.1f} ms  ratio ours/symbolizer {:.2f}\n",
      symbolizer_ms, resolve_ms / symbolizer_ms);
  fmt::print(
      "addr2line -i -f, same addresses:                 {:8.1f} ms  ratio ours/addr2line {:.2f}\n",
      addr2line_ms, resolve_ms / addr2line_ms);
  fmt::print(
      "peak memory of one load: {:.1f} MB above the process's {:.1f} MB ({:.1f} x the image)\n",
      (load_kib - baseline_kib) / 1024.0, baseline_kib / 1024.0,
      (load_kib - baseline_kib) * 1024.0 / static_cast<double>(image.size()));
  return 0;
}
