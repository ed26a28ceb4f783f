// ReadAnswer, WaitForAck, ReadData, the write confirmation and the device-information read on arbitrary bytes
// from the line, after any command; the fake clock makes every wait instant.
#include <algorithm>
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
    // The first byte picks the primitive, the second the command sent; the rest is what the line
    // answers to the first frame written (later frames, repeat requests among them, get nothing).
    const std::uint8_t mode = size > 0 ? data[0] % 5 : 0;
    const std::uint8_t cmd = size > 1 ? data[1] : 'A';
    const Bytes reply(data + std::min<std::size_t>(size, 2), data + size);
    bool answered = false;
    wire->SetResponder([&](const Bytes&) {
        if (answered) return Bytes{};
        answered = true;
        return reply;
    });
    Bytes answer;
    switch (mode) {
        case 0:
            link.MyComWrite(BuildCmdFrame(cmd, 1), "FUZZ");
            link.ReadAnswer(answer, 2000);
            link.ReadAnswer(answer, 2000);
            break;
        case 1: link.RequestExchange(BuildCmdFrame(cmd, 1), "FUZZ", 500, 1); break;
        case 2:
            link.MyComWrite(BuildCmdFrame(cmd, 1), "FUZZ");
            link.ReadData(answer, 3);
            break;
        case 3:
            link.MyComWrite(BuildFrame(cmd, 1, Bytes(kBlockDataLen, 0)), "FUZZ");
            link.WaitForFlashOK("FUZZ", 1);
            break;
        default: {
            TDevCfg cfg;
            link.ReadDeviceInfo(cfg, 1, nullptr);
            break;
        }
    }
    return 0;
}
