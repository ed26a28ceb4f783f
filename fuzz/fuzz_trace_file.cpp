// An opened raw trace file as the trace window takes it: the first byte picks the decoder, the
// rest is the file; its lines go into a small bounded store, which must hold, and are searched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "trace/trace_line_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const qx::TraceDecoderKind kKinds[] = {qx::TraceDecoderKind::Default, qx::TraceDecoderKind::Espa,
                                                  qx::TraceDecoderKind::Esser, qx::TraceDecoderKind::Flex,
                                                  qx::TraceDecoderKind::Redbus};
    qx::TraceLineStore lines(16);
    const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
    qx::DecodeTraceBytes(kKinds[data[0] % 5], file, lines);
    if (lines.size() > lines.maxLines()) __builtin_trap();
    const auto found = qx::FindTraceLine(lines, file.substr(0, 4), data[0]);
    if (found && *found >= lines.size()) __builtin_trap();
    return 0;
}
