// The desktop application's entry.
#include "lib/heap_tuning.hpp"
#include "shell/startup.hpp"

// Reached only after the window closes; failures exit earlier with code 101.
int main(int argc, char** argv) {
  korvane::keep_large_buffers_in_heap();
  korvane::shell::run_application(std::vector<std::string>(argv, argv + argc));
  return 0;
}
