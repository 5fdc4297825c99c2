// Runs `work(i)` for every i below `count` on the calling thread and on helpers from the
// runtime's blocking pool, and returns when all are done. Each index runs exactly once, on one
// thread; indexes are handed out in ascending order.
#pragma once

#include <cstddef>
#include <functional>

namespace korvane {

// The processors of this machine, at least 1.
std::size_t processor_count();

// At most `max_threads` threads work at once, the calling one included. `work` must not throw.
void parallel_each(std::size_t count, std::size_t max_threads,
                   const std::function<void(std::size_t)>& work);

}  // namespace korvane
