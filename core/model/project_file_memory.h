#pragma once
// Large buffers of the project file (the file's bytes, the message text rows) are written once from
// start to end right after they are allocated. Taking their memory in large pages, and in one step
// instead of one page fault per 4 KiB, saves most of the time their first use would cost.
#include <cstddef>

namespace qx::qpf {

// Call between allocating and first writing; a hint only, ignored where the system lacks it.
void PrepareLargeBuffer(const void* data, std::size_t size);

}  // namespace qx::qpf
