// How the process's heap treats buffers of megabytes, set once at start-up by every program
// that serves commands (the application and the command harness alike).
#pragma once

namespace korvane {

// Replies, page scripts, ELF images and DWARF tables are buffers of megabytes, made and dropped
// on every call that decodes or captures a large snapshot or loads an image. Kept in the heap
// once freed, the next call reuses their pages; mapped and unmapped each time, or trimmed from
// the heap's top, every call pays again for the kernel to hand out zeroed pages.
//
// The first use of those pages costs a page fault each, and loading one large ELF image touches
// tens of thousands of them: the heap is therefore one region, shared by every thread, backed
// by transparent huge pages where the system offers them on request, which takes one fault per
// 2 MiB instead of one per 4 KiB.
void keep_large_buffers_in_heap();

}  // namespace korvane
