/*
 * Simulates a serial line in memory. MemoryWire keeps one receive queue per side under one mutex,
 * and each MemorySerialPort reads its own queue and writes into the other side's. With a responder
 * set, side A's writes are recorded and answered straight back into A's queue instead of reaching
 * B. Reads block on the wire's condition variable, or, with a fake clock, advance it and return at
 * once. A cut wire makes writes fail and reads return -1 once their queue is drained.
 */
#include "link/memory_serial_port.h"

#include <algorithm>
#include <chrono>

namespace qx {

void MemoryWire::SetResponder(Responder r) {
    std::lock_guard lock(mu_);
    responder_ = std::move(r);
}

void MemoryWire::Inject(int side, const Bytes& b) { Deliver(side, b.data(), b.size()); }

Bytes MemoryWire::WrittenByA() const {
    std::lock_guard lock(mu_);
    return writtenByA_;
}

void MemoryWire::Cut() {
    {
        std::lock_guard lock(mu_);
        cut_ = true;
    }
    cv_.notify_all();
}

void MemoryWire::Deliver(int toSide, const std::uint8_t* d, std::size_t n) {
    {
        std::lock_guard lock(mu_);
        rx_[toSide].insert(rx_[toSide].end(), d, d + n);
    }
    cv_.notify_all();
}

MemorySerialPort::MemorySerialPort(std::shared_ptr<MemoryWire> wire, int side, std::string name)
    : wire_(std::move(wire)), side_(side), name_(std::move(name)) {}

PortOpenResult MemorySerialPort::Open() {
    // Open never touches the wire; a set failure repeats on every open until
    // FailOpen(PortOpenError::None).
    if (failOpen_ != PortOpenError::None) return {failOpen_, "refused by test", ""};
    open_ = true;
    return {};
}

bool MemorySerialPort::SetBaudRate(int rate) {
    if (std::find(refused_.begin(), refused_.end(), rate) != refused_.end()) return false;
    rate_ = rate;
    return true;
}

void MemorySerialPort::PurgeInput() {
    std::lock_guard lock(wire_->mu_);
    wire_->rx_[side_].clear();
}

bool MemorySerialPort::Write(const std::uint8_t* data, std::size_t size) {
    if (!open_) return false;
    MemoryWire::Responder responder;
    {
        // The responder is copied under the lock and called after it is released, so a responder
        // that injects into the wire does not deadlock on mu_.
        std::lock_guard lock(wire_->mu_);
        if (wire_->cut_) return false;
        // Only side A is recorded and answered; side B always delivers straight to A.
        if (side_ == 0) {
            wire_->writtenByA_.insert(wire_->writtenByA_.end(), data, data + size);
            responder = wire_->responder_;
        }
    }
    if (responder) {
        Bytes answer = responder(Bytes(data, data + size));
        wire_->Deliver(0, answer.data(), answer.size());
    } else {
        // 1 - side_ swaps the sides: 0 sends to 1 and 1 sends to 0.
        wire_->Deliver(1 - side_, data, size);
    }
    return true;
}

int MemorySerialPort::Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) {
    std::unique_lock lock(wire_->mu_);
    auto& q = wire_->rx_[side_];
    auto ready = [&] { return !q.empty() || wire_->cut_; };
    if (!ready()) {
        if (wire_->fake_) {
            lock.unlock();
            // At least 1 ms is advanced even for a zero timeout, so a polling loop still moves
            // fake time forward.
            wire_->fake_->Advance(std::max(timeoutMs, 1));
            return 0;
        }
        wire_->cv_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), ready);
    }
    // Bytes still queued are returned after a cut; -1 comes only once the queue is empty.
    if (q.empty()) return wire_->cut_ ? -1 : 0;
    std::size_t n = std::min(capacity, q.size());
    std::copy_n(q.begin(), n, buffer);
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
    return static_cast<int>(n);
}

}  // namespace qx
