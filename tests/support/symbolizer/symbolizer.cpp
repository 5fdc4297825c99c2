#include "symbolizer.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace korvane::symbolizer {

std::vector<Frame> from_source_frames(const std::vector<SourceFrame>& frames) {
  std::vector<Frame> out;
  for (const SourceFrame& f : frames) {
    out.push_back({f.function.value_or(""), f.file.value_or(""),
                   f.line ? std::to_string(*f.line) : "",
                   f.column ? std::to_string(*f.column) : ""});
  }
  return out;
}

std::vector<std::vector<Frame>> symbolize(const std::filesystem::path& elf,
                                          const std::vector<std::uint64_t>& addresses,
                                          bool demangle) {
  // The process id in the name keeps test processes running at once from sharing a list file.
  std::filesystem::path list =
      std::filesystem::temp_directory_path() / fmt::format("korvane-symbolize-{}.txt", getpid());
  {
    // The stream closes at the end of this block, so the whole list is written before the tool
    // reads it.
    std::ofstream out(list);
    // One address per line in 0x-prefixed hex; the tool answers each line with one
    // blank-line-terminated group.
    for (std::uint64_t a : addresses) out << fmt::format("0x{:x}\n", a);
  }
  // An empty string for demangle leaves the tool's default demangling on.
  std::string command = fmt::format("llvm-symbolizer-19 --inlining {} --obj='{}' < '{}'",
                                    demangle ? "" : "--no-demangle", elf.string(), list.string());
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run llvm-symbolizer-19");
  std::string text;
  char buf[1 << 16];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
  // All output has already been read to end of file, so pclose here only waits for the process.
  pclose(pipe);
  std::filesystem::remove(list);

  std::vector<std::vector<Frame>> out;
  std::vector<Frame> frames;
  std::istringstream lines(text);
  std::string function, location;
  static const std::regex kLocation(R"((.*):(\d+):(\d+))");
  // A blank line ends one address's group. Its frames are moved into out, and clear() resets the
  // moved-from vector before reuse.
  while (std::getline(lines, function)) {
    if (function.empty()) {
      out.push_back(std::move(frames));
      frames.clear();
      continue;
    }
    // Each non-blank function line is followed by its location line.
    std::getline(lines, location);
    std::smatch m;
    Frame f;
    if (function != "??") f.function = function;
    // The greedy (.*) keeps every colon but the last two in the file: "C:/a.c:12:3" gives file
    // "C:/a.c", line "12", column "3". A location that does not match leaves all three empty.
    if (std::regex_match(location, m, kLocation)) {
      if (m[1] != "??") f.file = m[1];
      if (m[2] != "0") f.line = m[2];
      if (m[3] != "0") f.column = m[3];
    }
    frames.push_back(f);
  }
  // A single frame with nothing known is the symbolizer's way of saying "no frames".
  for (auto& list : out) {
    // One all-empty frame becomes an empty list, the same shape from_source_frames gives for no
    // frames.
    if (list.size() == 1 && list[0] == Frame{}) list.clear();
  }
  return out;
}

namespace {

// "f(int) [clone .constprop.0]", "f(int) (.isra.0)" or "f.cold" named from the symbol table,
// against "f(int)" or "f" from the DWARF data.
bool is_clone_of(const std::string& symbol, const std::string& origin) {
  // An empty origin is never a clone. For "f.cold" against "f", rest is ".cold", which the "."
  // test accepts.
  if (origin.empty() || !symbol.starts_with(origin)) return false;
  std::string_view rest = std::string_view(symbol).substr(origin.size());
  return rest.starts_with(" [clone .") || rest.starts_with(" (.") || rest.starts_with(".");
}

}  // namespace

// Inner frames must match exactly and the outermost frame must match in file, line and column;
// only its function name may differ, in the classified ways.
Difference compare(const std::vector<Frame>& ours, const std::vector<Frame>& theirs) {
  // Outside every unit's code the symbolizer still names the address from the symbol table
  // (and a file from its STT_FILE symbol, without a line).
  if (ours.empty() && theirs.size() == 1 && theirs[0].line.empty() && !theirs[0].function.empty()) {
    return Difference::kNamedOnlyBySymbolTable;
  }
  if (ours.size() != theirs.size()) return Difference::kUnexplained;
  if (ours.empty()) return Difference::kNone;
  // Every frame but the last must be equal field for field.
  for (std::size_t i = 0; i + 1 < ours.size(); ++i) {
    if (ours[i] != theirs[i]) return Difference::kUnexplained;
  }
  const Frame& a = ours.back();
  const Frame& b = theirs.back();
  if (a.file != b.file || a.line != b.line || a.column != b.column) {
    return Difference::kUnexplained;
  }
  if (a.function == b.function) return Difference::kNone;
  // An empty name on our side never reaches is_clone_of, which refuses an empty origin anyway.
  if (a.function.empty() && !b.function.empty()) return Difference::kNamedOnlyBySymbolTable;
  if (is_clone_of(b.function, a.function)) return Difference::kCloneName;
  // Any two differing non-empty names that are not a clone pair land here.
  if (!a.function.empty() && !b.function.empty()) return Difference::kOtherSymbolName;
  // Reached only when we have a name and the symbolizer has none.
  return Difference::kUnexplained;
}

const char* describe(Difference difference) {
  switch (difference) {
    case Difference::kNone:
      return "equal";
    case Difference::kCloneName:
      return "outermost name: the symbol table names a compiler-made copy, the DWARF data the "
             "function it was made from";
    case Difference::kOtherSymbolName:
      return "outermost name: the symbol table's name is not the one the DWARF data records (an "
             "alias, or a member of a local class named without its scope)";
    case Difference::kNamedOnlyBySymbolTable:
      return "outermost name: no DWARF subprogram covers the address, only the symbol table "
             "names it (null as described)";
    case Difference::kUnexplained:
      return "unexplained";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

}  // namespace korvane::symbolizer
