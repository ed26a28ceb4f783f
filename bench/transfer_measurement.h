#pragma once
// What the transfer benchmarks measure: a serial port that counts what crosses it, and one run's figures.
#include <memory>
#include <string>

#include "link/serial_port.h"

namespace qx::bench {

// Counts what crosses the port: the time each byte needs at the rate the port is set to, and the writes.
class CountingPort : public SerialPort {
public:
    explicit CountingPort(std::unique_ptr<SerialPort> p) : p_(std::move(p)) {}
    PortOpenResult Open() override { return p_->Open(); }
    void Close() override { p_->Close(); }
    bool IsOpen() const override { return p_->IsOpen(); }
    const std::string& Name() const override { return p_->Name(); }
    bool SetBaudRate(int rate) override { return p_->SetBaudRate(rate); }
    int BaudRate() const override { return p_->BaudRate(); }
    void PurgeInput() override { p_->PurgeInput(); }
    bool Write(const std::uint8_t* d, std::size_t n) override {
        wireSeconds += 10.0 * static_cast<double>(n) / BaudRate();
        ++writes;
        return p_->Write(d, n);
    }
    int Read(std::uint8_t* b, std::size_t cap, int timeoutMs) override {
        const int n = p_->Read(b, cap, timeoutMs);
        if (n > 0) wireSeconds += 10.0 * n / BaudRate();
        return n;
    }
    ModemLineResult SetDtr(bool on) override { return p_->SetDtr(on); }
    ModemLineResult SetRts(bool on) override { return p_->SetRts(on); }
    ModemLineResult GetCts(bool& on) override { return p_->GetCts(on); }

    double wireSeconds = 0;
    long writes = 0;

private:
    std::unique_ptr<SerialPort> p_;
};

// One transfer: its result, the time it took, the bytes' time on the wire, the prescribed waits, the writes.
struct Run {
    bool ok = false;
    double seconds = 0, wireSeconds = 0, waitSeconds = 0;
    long writes = 0;
};

}  // namespace qx::bench
