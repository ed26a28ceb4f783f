/*
 * Hints the kernel to back a buffer of 4 MiB or more with huge pages and to fault it in at once.
 */
#include "model/project_file_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace qx::qpf {

void PrepareLargeBuffer(const void* data, std::size_t size) {
    constexpr std::size_t kWorthIt = 4 * 1024 * 1024;
    if (size < kWorthIt) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // With 4096-byte pages, data at 0x1010 and size 0x3000 give first 0x2000 and last 0x4000, so
    // only pages lying wholly inside the buffer are advised.
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + size) & ~(page - 1);
    if (last <= first) return;
    void* const start = reinterpret_cast<void*>(first);
#ifdef MADV_HUGEPAGE
    ::madvise(start, last - first, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    ::madvise(start, last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace qx::qpf
