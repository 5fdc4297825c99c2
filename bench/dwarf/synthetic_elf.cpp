/*
 * Generates eight C units of 2,500 functions each plus a main.c, compiles them at -O0 with -g and
 * links them without the C library into a static, non-PIE ELF, only when synthetic.elf is missing;
 * a failing command or a missing file throws.
 */
#include "synthetic_elf.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace korvane::bench {
namespace {

constexpr int kFunctions = 20000;
constexpr int kUnits = 8;

// Each function inlines two helpers (the inner one into the outer), so return addresses inside
// them resolve to three frames.
void write_unit(const std::filesystem::path& path, int first, int count) {
  // always_inline makes gcc inline mix and fold even at -O0, which gives the nested inlined
  // frames.
  std::ofstream out(path);
  out << "extern volatile long sink;\n"
         "long fn_call(long s, long b, long k);\n"
         "static inline __attribute__((always_inline)) long mix(long v, long k) { sink = v; return "
         "v * 31 + k; }\n"
         "static inline __attribute__((always_inline)) long fold(long v, long k) {\n"
         "  long r = mix(v, k);\n"
         "  return r ^ (r >> 3);\n"
         "}\n";
  for (int i = first; i < first + count; ++i) {
    // fn_call is defined in main.c, so each fn_i makes a real call and has a return address inside
    // its loop.
    out << fmt::format(
        "long fn_{0}(long a, long b) {{\n"
        "  long s = {0};\n"
        "  for (long i = 0; i < a; ++i) {{\n"
        "    s += fold(i, b + {0});\n"
        "    if (s & 1) s = fn_call(s, b, {0});\n"
        "  }}\n"
        "  return s + b;\n"
        "}}\n",
        i);
  }
}

}  // namespace

std::filesystem::path synthetic_elf(const std::filesystem::path& folder) {
  std::filesystem::path elf = folder / "synthetic.elf";
  if (std::filesystem::exists(elf)) return elf;
  std::filesystem::create_directories(folder);
  std::string compile;
  for (int unit = 0; unit < kUnits; ++unit) {
    // Unit u holds functions u*2500 to u*2500+2499; unit 3, for example, holds fn_7500 to fn_9999.
    write_unit(folder / fmt::format("unit{}.c", unit), unit * kFunctions / kUnits,
               kFunctions / kUnits);
    compile += fmt::format("gcc -O0 -g -c unit{0}.c -o unit{0}.o & ", unit);
  }
  // main.c defines sink and fn_call, plus an endless _start as the entry point that -nostdlib
  // leaves out.
  std::ofstream(folder / "main.c") << "volatile long sink;\n"
                                      "long fn_call(long s, long b, long k) { return s + b + k; }\n"
                                      "void _start(void) { for (;;) {} }\n";
  // The unit compiles run in the background through their trailing &, and wait joins them before
  // the link.
  std::string command = fmt::format(
      "cd '{}' || exit 1; {} gcc -O0 -g -c main.c -o main.o; wait; "
      "gcc -nostdlib -static -no-pie -o synthetic.tmp main.o unit*.o && mv synthetic.tmp "
      "synthetic.elf",
      folder.string(), compile);
  std::fprintf(stderr, "bench_dwarf: generating %s (once)\n", elf.c_str());
  if (std::system(command.c_str()) != 0 || !std::filesystem::exists(elf)) {
    throw std::runtime_error("cannot build the synthetic ELF file");
  }
  return elf;
}

}  // namespace korvane::bench
