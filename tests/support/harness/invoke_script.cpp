/*
 * Runs korvane-invoke in script mode as a child process. The script goes to a temporary file, and
 * standard output comes back through a pipe and is split into lines. Standard error goes to a
 * second temporary file that is read back, and both files are removed before the run is returned.
 */
#include "invoke_script.hpp"

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvane::testing {

InvokeRun invoke_script(const std::string& script) {
  // Shared by every call, so two runs from one process never pick the same file names, even from
  // several threads.
  static std::atomic<int> counter{0};
  auto base = std::filesystem::temp_directory_path() /
              ("korvane-invoke-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  auto script_path = base.string() + ".jsonl";
  auto errors_path = base.string() + ".err";
  std::ofstream(script_path) << script;
  std::string command =
      std::string(KORVANE_BIN) + "/korvane-invoke --script " + script_path + " 2>" + errors_path;
  InvokeRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  std::array<char, 65536> buf;
  while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
  int status = ::pclose(pipe);
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  std::ifstream errors(errors_path);
  run.errors.assign(std::istreambuf_iterator<char>(errors), {});
  std::filesystem::remove(script_path);
  std::filesystem::remove(errors_path);
  return run;
}

}  // namespace korvane::testing
