#include "lib/heap_tuning.hpp"

#include <malloc.h>

namespace korvane {

void keep_large_buffers_in_heap() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace korvane
