#pragma once
// A device that needs `delayMs` for each answer, on the fake clock, answering as the simulator's
// runner does: what arrives while it works waits in the line and is taken and answered in one go
// when it is free again.
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

#include "link/serial_port.h"
#include "seams/clock.h"

namespace qx::test {

class SlowDevicePort : public SerialPort {
public:
    using Responder = std::function<Bytes(const Bytes& received)>;
    SlowDevicePort(Responder respond, FakeClock& clock, int delayMs)
        : respond_(std::move(respond)), clock_(clock), delayMs_(delayMs) {}

    PortOpenResult Open() override {
        open_ = true;
        return {};
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const std::string& Name() const override { return name_; }
    bool SetBaudRate(int rate) override {
        rate_ = rate;
        return true;
    }
    int BaudRate() const override { return rate_; }
    void PurgeInput() override {
        CatchUp();
        rx_.clear();
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        if (!open_) return false;
        CatchUp();
        waiting_.insert(waiting_.end(), data, data + size);
        if (!working_) Take(clock_.NowMs());
        return true;
    }
    int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override {
        CatchUp();
        if (rx_.empty()) {
            std::int64_t until = clock_.NowMs() + std::max(timeoutMs, 1);
            if (working_) until = std::min(until, working_->due);
            clock_.Advance(std::max<std::int64_t>(until - clock_.NowMs(), 0));
            CatchUp();
            if (rx_.empty()) return 0;
        }
        const std::size_t n = std::min(capacity, rx_.size());
        std::copy_n(rx_.begin(), n, buffer);
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(n);
    }
    ModemLineResult SetDtr(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult SetRts(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult GetCts(bool&) override { return ModemLineResult::NotSupported; }

private:
    struct Answer {
        std::int64_t due;
        Bytes bytes;
    };
    // Everything waiting is taken at `at`; its answers leave when the delay is over.
    void Take(std::int64_t at) {
        Bytes in;
        in.swap(waiting_);
        working_ = Answer{at + delayMs_, respond_(in)};
    }
    void CatchUp() {
        while (working_ && working_->due <= clock_.NowMs()) {
            rx_.insert(rx_.end(), working_->bytes.begin(), working_->bytes.end());
            const std::int64_t free = working_->due;
            working_.reset();
            if (!waiting_.empty()) Take(free);
        }
    }

    Responder respond_;
    FakeClock& clock_;
    int delayMs_;
    Bytes waiting_;
    std::optional<Answer> working_;
    std::deque<std::uint8_t> rx_;
    bool open_ = false;
    int rate_ = 19200;
    std::string name_ = "SLOW";
};

}  // namespace qx::test
