#include "sim_runner.h"

#include <algorithm>
#include <chrono>
#include <sys/prctl.h>

#include "link/frame.h"

namespace qx::sim {

namespace {
constexpr int kStreamPeriodMs = 20;
constexpr std::size_t kReadBuffer = 4096;

// 10 bits a byte at the line rate.
std::chrono::nanoseconds WireTime(std::size_t bytes, int lineRate) {
    return std::chrono::nanoseconds(10'000'000'000LL * static_cast<long long>(bytes) / lineRate);
}
}  // namespace

SimRunner::SimRunner(SimBus& bus, SerialPort& line, Faults faults, bool pace)
    : bus_(bus), line_(line), faults_(faults), pace_(pace), rng_(faults.seed) {
    // The bus is fed on the runner's thread only, which also owns the generator.
    if (faults_.OnPcFrames()) bus_.SetPcFrameFilter([this](Bytes& f) { return ApplyPcFaults(f, faults_, rng_); });
}

SimRunner::~SimRunner() {
    Stop();
    if (faults_.OnPcFrames()) bus_.SetPcFrameFilter({});
}

bool SimRunner::LogFramesTo(const std::string& path) {
    log_.open(path, std::ios::app);
    if (!log_) return false;
    bus_.onFrame = [this](const std::string& dir, const Bytes& f) {
        std::lock_guard lock(logMu_);
        log_ << dir << " " << HexBytes(f) << '\n' << std::flush;
    };
    return true;
}

void SimRunner::Start() {
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
}

void SimRunner::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void SimRunner::Paced(const Bytes& b) {
    if (!pace_) {
        line_.Write(b);
        return;
    }
    const auto perByte = WireTime(1, bus_.lineRate());
    auto due = std::max(std::chrono::steady_clock::now(), inputDue_);
    for (std::uint8_t c : b) {
        due += perByte;
        std::this_thread::sleep_until(due);
        line_.Write(&c, 1);
    }
}

std::size_t SimRunner::ReadSize() const {
    if (!pace_) return kReadBuffer;
    return std::clamp<std::size_t>(static_cast<std::size_t>(bus_.lineRate()) / 10'000, 1, kReadBuffer);
}

void SimRunner::AwaitArrival(std::size_t n) {
    if (!pace_) return;
    // The bytes the PC wrote at once reach a real device one after the other at the line rate: the
    // device sees them only then, and the rest waits in the line's buffer, so a long write takes
    // as long as on a real line.
    inputDue_ = std::max(inputDue_, std::chrono::steady_clock::now()) + WireTime(n, bus_.lineRate());
    std::this_thread::sleep_until(inputDue_);
}

Bytes ApplyFaults(Bytes out, const Faults& faults, std::mt19937& rng) {
    if (out.empty()) return out;
    std::uniform_real_distribution<double> u(0, 1);
    if (faults.drop > 0 && u(rng) < faults.drop) return {};
    if (faults.nak > 0 && out[0] == kAck && u(rng) < faults.nak) out = {kNak};
    if (faults.corrupt > 0 && out.size() > 1 && u(rng) < faults.corrupt) {
        std::uniform_int_distribution<std::size_t> at(1, out.size() - 1);
        out[at(rng)] ^= 0x5A;
    }
    return out;
}

bool ApplyPcFaults(Bytes& frame, const Faults& faults, std::mt19937& rng) {
    if (frame.empty()) return true;
    std::uniform_real_distribution<double> u(0, 1);
    if (faults.pcDrop > 0 && u(rng) < faults.pcDrop) return false;
    if (faults.pcCorrupt > 0 && u(rng) < faults.pcCorrupt) {
        std::uniform_int_distribution<std::size_t> at(0, frame.size() - 1);
        frame[at(rng)] ^= 0x5A;
    }
    return true;
}

void SimRunner::Send(Bytes out) {
    const bool acked = !out.empty() && out[0] == kAck;
    out = ApplyFaults(std::move(out), faults_, rng_);
    if (acked && (out.empty() || out[0] != kAck)) bus_.Rejected();
    if (out.empty()) return;
    if (faults_.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(faults_.delayMs));
    Paced(out);
}

void SimRunner::Run() {
    // Pacing sleeps a byte time at a time: the default timer slack of 50 us would stretch each.
    if (pace_) ::prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
    std::uint8_t buf[kReadBuffer];
    while (!stop_) {
        const bool streaming = bus_.stream() != StreamKind::None;
        const int n = line_.Read(buf, ReadSize(), streaming ? kStreamPeriodMs : 50);
        if (n > 0) {
            AwaitArrival(static_cast<std::size_t>(n));
            Send(bus_.Feed(buf, static_cast<std::size_t>(n)));
        }
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (bus_.stream() != StreamKind::None && n == 0) Paced(bus_.StreamChunk());
    }
}

}  // namespace qx::sim
