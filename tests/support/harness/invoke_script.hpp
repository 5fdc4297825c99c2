// Runs korvane-invoke in script mode as a separate process, the way end-to-end tests drive it.
#pragma once

#include <string>
#include <vector>

namespace korvane::testing {

struct InvokeRun {
  int exit_status = -1;
  std::vector<std::string> lines;  // standard output, one entry per line
  std::string errors;              // standard error
};

InvokeRun invoke_script(const std::string& script);

}  // namespace korvane::testing
