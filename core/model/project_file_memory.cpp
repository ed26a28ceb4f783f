#include "model/project_file_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace qx::qpf {

void AdviseLargePages(const void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kLargePage = 2 * 1024 * 1024;
    if (size < 2 * kLargePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + size) & ~(page - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace qx::qpf
