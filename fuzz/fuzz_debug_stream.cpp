// The debug stream with the bus report parser and the status model behind it; control bytes
// cut the input into receive events and timeout ticks.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "seams/clock.h"
#include "seams/user_dialogs.h"
#include "trace/debug_stream.h"
#include "trace/device_id_collector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    qx::FakeClock clock;
    // The bits of the first byte set up the run: bit 0 picks the dialog answer, bit 1 the language
    // and bit 2 Vexo_Data.
    qx::SilentDialogs dialogs(data[0] & 1 ? qx::DialogAnswer::Yes : qx::DialogAnswer::No);
    qx::BusStatusModel status(clock);
    status.Open();
    qx::DebugStream stream(clock, dialogs, data[0] & 2 ? qx::Lang::En : qx::Lang::De,
                           {[](const std::string& l) {
                                // Every emitted line may be at most three times kLineMax.
                                if (l.size() > 3 * qx::DebugStream::kLineMax) __builtin_trap();
                                // lines are for people: no control character of the device's raw
                                for (char c : l)
                                    if ((c >= 0 && c < 0x20) || c == 0x7F) __builtin_trap();
                            },
                            [] {}, [](std::uint8_t) {}});
    stream.status = &status;
    stream.boxes.Vexo_Data = (data[0] & 4) != 0;
    stream.Start();
    qx::DeviceIdCollector ids;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const auto ctl = static_cast<std::uint8_t>(rest[0]);
        rest.remove_prefix(1);
        // A control byte with its high bit set advances time by kTimeoutMs × (1 to 8) and runs
        // both timeouts before its chunk. The low 7 bits give the chunk length, 1 to 128 bytes.
        // E.g. 0x83 advances 4 × kTimeoutMs and then feeds 4 bytes.
        if (ctl & 0x80) {
            clock.Advance(qx::DebugStream::kTimeoutMs * (1 + (ctl & 0x07)));
            stream.Poll();
            status.OnTimer();
        }
        const std::size_t n = std::min<std::size_t>(rest.size(), 1 + (ctl & 0x7F));
        stream.OnReceive(rest.substr(0, n));
        ids.Feed(rest.substr(0, n));
        rest.remove_prefix(n);
        // After each chunk, the unfinished line must not exceed kLineMax.
        if (stream.PendingLine().size() > qx::DebugStream::kLineMax) __builtin_trap();
    }
    // However many devices were reported, the rows in use stay within kDevices.
    if (status.RowsInUse() > qx::BusStatusModel::kDevices) __builtin_trap();
    return 0;
}
