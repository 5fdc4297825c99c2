// Start-up: builds the application, its managed state and its context, then runs the window.
#pragma once

#include "shell/desktop_shell.hpp"

#include <functional>
#include <string>
#include <vector>

namespace korvane::shell {

inline constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

// Writes one line to standard error and ends the process with exit code 101.
[[noreturn]] void fatal(const std::string& text);

// Builds the context on a thread with an 8 MiB stack and waits for it. A build that throws ends
// the process with one line on standard error and exit code 101.
AppContext build_context_on_large_stack(const std::function<AppContext()>& build);

// The whole life of the process after its entry: returns when the window has been closed.
void run_application(std::vector<std::string> argv);

}  // namespace korvane::shell
