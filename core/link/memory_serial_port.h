#pragma once
// Two connected in-memory ports for tests and fuzzing. A wire may answer writes synchronously through a
// responder, and a fake clock turns every wait for missing bytes into an instant clock advance.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "link/serial_port.h"
#include "seams/clock.h"

namespace qx {

class MemoryWire {
public:
    // Called with every write of side A; what it returns arrives at side A.
    using Responder = std::function<Bytes(const Bytes& written)>;

    void SetResponder(Responder r);
    // With a fake clock a read that finds nothing advances the clock by its timeout and returns 0.
    void UseFakeClock(FakeClock* clock) { fake_ = clock; }
    // Bytes that will arrive at side `side` (0 = A, 1 = B).
    void Inject(int side, const Bytes& b);
    // Every byte side A wrote, in order.
    Bytes WrittenByA() const;
    void Cut();  // both ends see the line gone

private:
    friend class MemorySerialPort;
    void Deliver(int toSide, const std::uint8_t* d, std::size_t n);

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::uint8_t> rx_[2];
    Bytes writtenByA_;
    Responder responder_;
    FakeClock* fake_ = nullptr;
    bool cut_ = false;
};

class MemorySerialPort : public SerialPort {
public:
    MemorySerialPort(std::shared_ptr<MemoryWire> wire, int side, std::string name = "MEM");

    PortOpenResult Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const std::string& Name() const override { return name_; }
    bool SetBaudRate(int rate) override;
    int BaudRate() const override { return rate_; }
    void PurgeInput() override;
    bool Write(const std::uint8_t* data, std::size_t size) override;
    int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override;
    ModemLineResult SetDtr(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult SetRts(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult GetCts(bool&) override { return ModemLineResult::NotSupported; }

    // Rates the port refuses (to test fall-backs).
    void RefuseRate(int rate) { refused_.push_back(rate); }
    // Makes the next opens fail with this error.
    void FailOpen(PortOpenError e) { failOpen_ = e; }

private:
    std::shared_ptr<MemoryWire> wire_;
    int side_;
    std::string name_;
    bool open_ = false;
    int rate_ = 19200;
    std::vector<int> refused_;
    PortOpenError failOpen_ = PortOpenError::None;
};

// A connected pair sharing one wire.
struct MemoryPortPair {
    std::shared_ptr<MemoryWire> wire = std::make_shared<MemoryWire>();
    MemorySerialPort a{wire, 0, "MEM-A"};
    MemorySerialPort b{wire, 1, "MEM-B"};
};

}  // namespace qx
