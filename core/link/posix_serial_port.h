/*
 * Declares the termios implementation of SerialPort over a device path. It holds the descriptor,
 * the rate and framing that Open applies, and the notes of the last open; copying is deleted
 * because an object owns its descriptor together with the lock on it.
 */
#pragma once
// A termios serial port: USB adapters, on-board UARTs and pseudo-terminals.
#include "link/serial_port.h"

namespace qx {

class PosixSerialPort : public SerialPort {
public:
    explicit PosixSerialPort(std::string path);
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    PortOpenResult Open() override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    const std::string& Name() const override { return path_; }
    bool SetBaudRate(int rate) override;
    int BaudRate() const override { return rate_; }
    bool SetFraming(const LineFraming& f) override;
    void PurgeInput() override;
    bool Write(const std::uint8_t* data, std::size_t size) override;
    int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override;
    ModemLineResult SetDtr(bool on) override;
    ModemLineResult SetRts(bool on) override;
    ModemLineResult GetCts(bool& on) override;
    std::vector<std::string> OpenNotes() const override { return notes_; }

private:
    bool ApplyLineSettings(int rate);
    ModemLineResult SetModemBit(int bit, bool on);
    void RequestLowLatency();

    std::string path_;
    // -1 while closed; IsOpen and every method that touches the line test it.
    int fd_ = -1;
    // Applied by the next Open; SetBaudRate replaces it immediately while closed, and only after a
    // successful apply while open.
    int rate_ = 19200;
    LineFraming framing_;
    // Cleared at the start of each real open and filled by RequestLowLatency; OpenNotes returns a
    // copy.
    std::vector<std::string> notes_;
};

// The group that owns a device node ("dialout"), empty when unknown.
std::string OwningGroup(const std::string& path);

}  // namespace qx
