// The project file reader on arbitrary bytes, then a save of whatever was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/project_file_reader.h"
#include "model/project_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::ProjectState state;
    qx::ProjectReadContext ctx;
    ctx.log = [](const std::string&) {};
    qx::LoadProjectBytes(state, std::string(reinterpret_cast<const char*>(data), size), "fuzz.qpf", ctx);
    // What was read must be writable and read back the same way.
    qx::ProjectWriterInfo info;
    const std::string bytes = qx::ProjectFileBytes(state, info);
    qx::ProjectState again;
    qx::LoadProjectBytes(again, bytes, "fuzz.qpf", ctx);
    if (state.loaded && again.devices.size() != state.devices.size()) __builtin_trap();
    // Device records are large: never more of them than a project can hold.
    if (state.devices.size() > static_cast<std::size_t>(qx::kMaxProjectDevices)) __builtin_trap();
    return 0;
}
