#pragma once
// The transfers against a simulated bus on the in-memory wire, with a way to silence the device
// from a given request on.
#include <map>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "link/link_fixture.h"
#include "link/transfers/block_transfers.h"
#include "link/transfers/device_clock.h"
#include "link/transfers/device_logs.h"

namespace qx::test {

class TransferFixture : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        UseSim(2, 1);
        sim::InstallBlockHandlers(bus, blockStore);
        logStore->clock = &clock;
        sim::InstallDeviceLogHandlers(bus, logStore);
        wire->SetResponder([this](const Bytes& b) { return Respond(b); });
        link->EvaluatePortState();
        ctx.progress = &progress;
        ctx.TargetDevAdr = 1;
    }

    // The device stays silent on the `nth` (1-based) and every later frame with command `cmd`.
    void SilenceFrom(std::uint8_t cmd, int nth) { silence[cmd] = nth; }
    // The device takes the `nth` frame with command `cmd` (only that one), but its reply is lost.
    void LoseAnswerTo(std::uint8_t cmd, int nth) { lose = {cmd, nth}; }
    // Cancel is pressed when the device receives the `nth` frame with command `cmd`.
    void CancelAt(std::uint8_t cmd, int nth) { cancelAt[cmd] = nth; }

    Bytes Respond(const Bytes& written) {
        if (written.size() >= 4 && written[0] == kStx && written[1] > 3) {
            const std::uint8_t cmd = written[2];
            const int n = ++seen[cmd];
            if (auto it = cancelAt.find(cmd); it != cancelAt.end() && n == it->second) progress.UserCancel = true;
            if (auto it = silence.find(cmd); it != silence.end() && n >= it->second) return {};
            if (lose == std::pair{cmd, n}) {
                bus.Feed(written);
                return {};
            }
        }
        return bus.Feed(written);
    }

    // Frames the PC sent with this command, counted on the wire.
    int SentFrames(std::uint8_t cmd) const {
        auto it = seen.find(cmd);
        return it == seen.end() ? 0 : it->second;
    }
    sim::SimDevice& Dev(int adr = 1) { return *bus.Find(adr); }
    bool LogContains(const std::string& part) const { return log->Contains(part); }

    TransferEnv env() { return TransferEnv{*link, ctx, post, link->errors(), clock}; }

    std::shared_ptr<sim::BlockStore> blockStore = std::make_shared<sim::BlockStore>();
    std::shared_ptr<sim::DeviceLogStore> logStore = std::make_shared<sim::DeviceLogStore>();
    RecordingProgress progress;
    std::map<std::uint8_t, int> silence, cancelAt, seen;
    std::pair<std::uint8_t, int> lose{0, 0};
};

}  // namespace qx::test
