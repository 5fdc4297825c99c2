#include "lib/heap_tuning.hpp"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace korvane {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Address space only: pages are given out as they are first touched.
constexpr std::size_t kHeapReserve = std::size_t{1} << 30;

// Grows the heap by the reserve once and marks the reserve for huge pages; every later
// allocation below the mapping threshold is carved from it. When the heap did not grow by the
// reserve (the system refused, or an instrumented allocator keeps no heap of this kind), it is
// left as the system gave it.
void reserve_huge_page_heap() {
  mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve));
  auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Larger than what the heap has free at start-up: it grows by this and the reserve.
  void* probe = std::malloc(kHugePage);
  if (!probe) return;
  auto grown = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(probe);
  if (grown < before || grown - before < kHeapReserve) return;
  // Freeing the probe may have trimmed the top beyond the reserve.
  auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::uintptr_t first = (before + kHugePage - 1) & ~(kHugePage - 1);
  std::uintptr_t last = end & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void keep_large_buffers_in_heap() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Threads would otherwise get heaps of their own, outside the reserve.
  mallopt(M_ARENA_MAX, 1);
  reserve_huge_page_heap();
}

}  // namespace korvane
