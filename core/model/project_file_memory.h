#pragma once
// Large buffers of the project file (the file's bytes, the message text rows) are touched once from
// start to end; asking for large pages saves most of the page faults of their first use.
#include <cstddef>

namespace qx::qpf {

// A hint only: nothing happens where the system does not support it.
void AdviseLargePages(const void* data, std::size_t size);

}  // namespace qx::qpf
