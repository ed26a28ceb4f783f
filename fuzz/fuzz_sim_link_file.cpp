// The simulator's link announcements in the shared runtime folder: any bytes parse or are skipped.
#include <cstddef>
#include <cstdint>
#include <string_view>

// The fuzz build has the core library only; the reader comes in as source.
#include "../sim/sim_links.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto link = qx::sim::ParseSimLinkFile(std::string_view(reinterpret_cast<const char*>(data), size));
    // What parses writes back to the same bytes.
    if (link && qx::sim::SimLinkFileText(*link) != std::string_view(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    return 0;
}
