#pragma once
// Simulated Quelix devices behind one port. Bytes from the PC go in, the devices' bytes come out;
// no clock and no I/O here, so tests can drive it synchronously.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "link/frame.h"
#include "model/records.h"
#include "trace_streams.h"

namespace qx::sim {

struct SimDevice {
    int address = 1;
    TDeviceData data;                           // what a project file holds for it
    std::string buildText = "Nov 26 2021 00:00:00";
    std::string checksum = "3F2A";
    std::string minVersion = "0.1.0";
    bool tagIdentity = true;                   // newer firmware writes "ID=" before the identity
    int contrastResets = 0;
    int reboots = 0;
};

// PowerUp: the start-up text, repeated until the first command arrives.
enum class StreamKind { None, Trace, Debug, PowerUp };

class SimBus {
public:
    // One answer to a command: the reply bytes (ACK/NAK and frames) of the addressed device.
    struct Request {
        SimBus& bus;
        SimDevice& dev;
        const Bytes& frame;  // LEN CMD ADR data ETX CS
        Bytes data;
        Bytes out;
        void Ack() { out.push_back(kAck); }
        void Nak() { out.push_back(kNak); }
        // Sends a data frame from this device and keeps it for a repeat request.
        void Answer(std::uint8_t cmd, const Bytes& payload);
    };
    using Handler = std::function<void(Request&)>;

    SimBus();

    std::vector<SimDevice>& devices() { return devices_; }
    SimDevice* Find(int address);
    // The device at the port answers address 0.
    void SetConnected(int address) { connected_ = address; }
    int connected() const { return connected_; }
    void SetHandler(std::uint8_t cmd, Handler h) { handlers_[cmd] = std::move(h); }
    // Called when the PC ends a command sequence ('J'), so that a cut-off multi-answer read starts over.
    void OnEndCommand(std::function<void()> f) { endListeners_.push_back(std::move(f)); }

    Bytes Feed(const std::uint8_t* data, std::size_t size);
    Bytes Feed(const Bytes& b) { return Feed(b.data(), b.size()); }

    int lineRate() const { return lineRate_; }
    StreamKind stream() const { return stream_; }
    // The next piece of a running stream (empty when none runs).
    Bytes StreamChunk();
    // What the trace carries; Auto follows the interface option of the trace command.
    void SetTraceKind(TraceKind k) { traceKind_ = k; }
    // Firmware that acknowledges the 8-byte debug start but only honours the older one-byte form.
    void SetOldDebugFirmware(bool on) { oldDebugFirmware_ = on; }
    // The device at the port was just switched on: it prints its start-up text at 115200 baud
    // (again every kPowerUpRepeatChunks chunks, as if reset were pressed) until the first command.
    void PowerUp();
    static constexpr std::uint32_t kPowerUpRepeatChunks = 25;

    // A device mode that reads the line byte by byte (the boot loader) sees every byte first and
    // returns true for a byte it took; `inFrame` says whether a frame is being collected.
    using ByteHook = std::function<bool(std::uint8_t b, bool inFrame, Bytes& out)>;
    void SetByteHook(ByteHook h) { byteHook_ = std::move(h); }
    // Sees every complete frame before the address dispatch (the firmware download carries no address);
    // true when it answered the frame.
    using FrameHook = std::function<bool(const Bytes& frame, Bytes& out)>;
    void SetFrameHook(FrameHook h) { frameHook_ = std::move(h); }
    // One more such hook, asked after the one above (the text memory's raw blocks).
    void AddFrameHook(FrameHook h) { moreFrameHooks_.push_back(std::move(h)); }
    // Sees every complete frame of the PC first and may damage it; false: the frame never arrived.
    using PcFrameFilter = std::function<bool(Bytes& frame)>;
    void SetPcFrameFilter(PcFrameFilter f) { pcFilter_ = std::move(f); }
    // The line speed from the next byte on.
    void SetLineRateAfterReply(int rate) { pendingRate_ = rate; }
    // A fault turned the answer to the last input into a NAK or lost it: a device that counts what it
    // took (the firmware download) takes the last step back, as if it had refused it.
    void OnRejected(std::function<void()> f) { rejectListeners_.push_back(std::move(f)); }
    void Rejected() {
        for (const auto& f : rejectListeners_) f();
    }

    // Every frame in and out, for the frame log.
    std::function<void(const std::string& dir, const Bytes& frame)> onFrame;

private:
    void Dispatch(const Bytes& frame, Bytes& out);

    std::vector<SimDevice> devices_;
    std::map<std::uint8_t, Handler> handlers_;
    std::vector<std::function<void()>> endListeners_;
    std::vector<std::function<void()>> rejectListeners_;
    ByteHook byteHook_;
    FrameHook frameHook_;
    PcFrameFilter pcFilter_;
    std::vector<FrameHook> moreFrameHooks_;
    FrameAssembler assembler_;
    Bytes lastAnswer_;
    int connected_ = 1;
    int lineRate_ = 19200;
    int pendingRate_ = 0;  // a speed change holds after the reply that announced it
    // Set by commands on the runner's thread, looked at by tests on theirs.
    std::atomic<StreamKind> stream_{StreamKind::None};
    std::uint32_t streamSeq_ = 0;
    std::atomic<TraceKind> traceKind_{TraceKind::Auto};
    std::atomic<bool> oldDebugFirmware_{false};
    TraceStream trace_;
    DebugOutput debug_;
    friend struct Request;
    friend void InstallLinkHandlers(SimBus&);
};

// The data of the device-information answer ('A').
Bytes DeviceInfoData(const SimDevice& dev);
// "211126.0000" back to "Nov 26 2021 00:00:00"; empty when it is not of that form.
std::string BuildTextOfStamp(const std::string& stamp);

}  // namespace qx::sim
