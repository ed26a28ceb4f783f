// The simulator's device-log seed file: any bytes either seed the store or give an error.
#include <cstddef>
#include <cstdint>
#include <string>

// The fuzz build has the core library only; the seed reader comes in as source.
#include "../sim/device_log_seed.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::sim::DeviceLogStore store;
    std::string error;
    if (!qx::sim::SeedDeviceLog(store, std::string(reinterpret_cast<const char*>(data), size), &error) && error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}
