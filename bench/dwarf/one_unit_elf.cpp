/*
 * Writes a generated C++ source of 4,000 functions and a small main, then builds them with g++ -g
 * -O2 through built_once, only when one_unit.elf is missing; output goes to one_unit.tmp and is
 * renamed on success, so a failed build leaves no ELF and the next run rewrites the sources.
 */
#include "one_unit_elf.hpp"

#include "built_once.hpp"

#include <fmt/format.h>

#include <fstream>

namespace korvane::bench {
namespace {

constexpr int kFunctions = 4000;

// Function i folds a vector through its own inlined helpers and a shared template, and fills a
// record type of its own: per function a few kilobytes of DWARF data with inlined frames.
std::string generated_source() {
  std::string out =
      "#include <algorithm>\n#include <string>\n#include <vector>\n\nnamespace gen {\n"
      "template <int N> struct Acc { long total = N; std::string tag; void add(long x) { total += "
      "x * N; if (total & 1) tag.push_back(char('a' + N % 26)); } };\n";
  // Per function, {2} is a multiplier in 3..15, {3} a shift in 1..7 and {4} the Acc parameter in
  // 0..63, so fn20 uses 10, 7 and Acc<20>; noinline keeps each fn a function of its own while its
  // static inline helpers may be inlined into it.
  for (int i = 0; i < kFunctions; ++i) {
    out += fmt::format(
        "struct R{0} {{ std::string name; long count = {0}; double weight = {0}.5; }};\n"
        "static inline long mix{0}(long x) {{ return (x ^ {1}) * {2} + (x >> {3}); }}\n"
        "static inline long fold{0}(const std::vector<long>& v) {{ long s = 0; for (long x : v) "
        "s += mix{0}(x); return s; }}\n"
        "__attribute__((noinline)) long fn{0}(std::vector<long>& v) {{\n"
        "  v.push_back(mix{0}(static_cast<long>(v.size())));\n"
        "  Acc<{4}> acc; acc.add(fold{0}(v));\n"
        "  R{0} r; r.name = std::to_string(acc.total); r.count += mix{0}(r.count);\n"
        "  return acc.total + static_cast<long>(r.name.size() + acc.tag.size()) + r.count;\n}}\n",
        i, i * 2654435761ull % 1000003, i % 13 + 3, i % 7 + 1, i % 64);
  }
  // The function-pointer table that run_all walks refers to every fn, so the linker keeps them
  // all.
  out += "using Fn = long (*)(std::vector<long>&);\nconst Fn table[] = {";
  for (int i = 0; i < kFunctions; ++i) out += fmt::format("{}fn{}", i ? "," : "", i);
  out +=
      "};\n}\nlong run_all(long seed) { long t = 0; std::vector<long> v{seed}; for (auto f : "
      "gen::table) t += f(v); return t; }";
  return out;
}

constexpr const char* kMain =
    "#include <cstdio>\nlong run_all(long);\n"
    "int main(int argc, char**) { std::printf(\"%ld\\n\", run_all(argc)); }\n";

}  // namespace

std::filesystem::path one_unit_elf(const std::filesystem::path& folder) {
  std::filesystem::path elf = folder / "one_unit.elf";
  if (std::filesystem::exists(elf)) return elf;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "one_unit.cpp") << generated_source();
  std::ofstream(folder / "one_unit_main.cpp") << kMain;
  return built_once(elf,
                    fmt::format("cd '{}' && g++ -std=c++20 -g -O2 -o one_unit.tmp "
                                "one_unit.cpp one_unit_main.cpp && mv one_unit.tmp one_unit.elf",
                                folder.string()));
}

}  // namespace korvane::bench
