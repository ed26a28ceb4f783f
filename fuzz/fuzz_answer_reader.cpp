// ReadAnswer, WaitForAck and ReadData on arbitrary bytes from the line; the fake clock makes every wait instant.
#include <cstddef>
#include <cstdint>

#include "link/device_link.h"
#include "link/memory_serial_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    FakeClock clock;
    auto wire = std::make_shared<MemoryWire>();
    wire->UseFakeClock(&clock);
    LinkContext ctx;
    PostQueue post;
    SilentDialogs dialogs;
    DeviceLink link([&](const std::string& n) { return std::make_unique<MemorySerialPort>(wire, 0, n); }, ctx, post,
                    dialogs, clock);
    link.SetPause([&](int ms) { clock.Advance(ms); });
    link.Log().SetSink(std::make_shared<MemoryLogSink>());
    link.SetPortName("FUZZ");
    link.ComOpenQuelix();
    // The first byte picks the primitive; the rest arrives on the line, split where the input says.
    const std::uint8_t mode = size ? data[0] % 4 : 0;
    const Bytes line(data + (size ? 1 : 0), data + size);
    wire->Inject(0, line);
    Bytes answer;
    switch (mode) {
        case 0: link.ReadAnswer(answer, 2000); link.ReadAnswer(answer, 2000); break;
        case 1: link.WaitForAck(500); link.ReadAnswer(answer, 4000); break;
        case 2: link.ReadData(answer, 3); break;
        default: {
            TDevCfg cfg;
            link.ReadDeviceInfo(cfg, 1, nullptr);
            break;
        }
    }
    return 0;
}
