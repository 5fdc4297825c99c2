// The desktop application's entry.
#include "shell/startup.hpp"

#include <malloc.h>

int main(int argc, char** argv) {
  // Replies and their page scripts are buffers of megabytes, made and dropped on every call that
  // decodes or captures a large snapshot (every poll of a live capture). Kept in the heap once
  // freed, the next call reuses their pages; mapped and unmapped each time, or trimmed from the
  // heap's top, every call pays again for the kernel to hand out zeroed pages, which doubled
  // the decoding call's time.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  korvane::shell::run_application(std::vector<std::string>(argv, argv + argc));
  return 0;
}
