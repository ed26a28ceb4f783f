#pragma once
// Runs a simulated bus on one line (a pseudo-terminal or an in-memory port) in its own thread,
// with the faults and the pacing the options ask for.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "link/serial_port.h"
#include "sim_bus.h"

namespace qx::sim {

struct Faults {
    double drop = 0;     // share of answers that never leave the device
    double nak = 0;      // share of commands answered by NAK instead
    double corrupt = 0;  // share of answers with one byte flipped
    int delayMs = 0;     // before every answer
    unsigned seed = 1;
    // On the PC's frames, before the device sees them: a lost frame leaves the device silent, a
    // damaged one fails its checksum (the device NAKs it, or stays silent when the address is hit).
    double pcDrop = 0;
    double pcCorrupt = 0;
    bool OnPcFrames() const { return pcDrop > 0 || pcCorrupt > 0; }
};

// The answer as it leaves the device under the faults (empty when dropped); the delay is the caller's.
Bytes ApplyFaults(Bytes out, const Faults& faults, std::mt19937& rng);
// A frame of the PC (LEN through CS) as the device receives it under the faults; false when it is lost.
bool ApplyPcFaults(Bytes& frame, const Faults& faults, std::mt19937& rng);

class SimRunner {
public:
    SimRunner(SimBus& bus, SerialPort& line, Faults faults = {}, bool pace = false);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    void Start();
    void Stop();
    // Every frame in and out goes to this file as one hex line.
    bool LogFramesTo(const std::string& path);

private:
    void Run();
    void Send(Bytes out);
    void Paced(const Bytes& b);
    // How many bytes one read may take: with pacing, what the line carries in about a millisecond.
    std::size_t ReadSize() const;
    // With pacing, waits until `n` bytes just read would have arrived over the line.
    void AwaitArrival(std::size_t n);

    SimBus& bus_;
    SerialPort& line_;
    Faults faults_;
    bool pace_;
    std::mt19937 rng_;
    std::chrono::steady_clock::time_point inputDue_{};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex logMu_;
    std::ofstream log_;
};

}  // namespace qx::sim
