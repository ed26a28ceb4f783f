#pragma once
// The one seam between the link and a serial line: termios ports, pseudo-terminals, in-memory pairs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qx {

using Bytes = std::vector<std::uint8_t>;

enum class PortOpenError { None, NotFound, PermissionDenied, Busy, Vanished, Other };

struct PortOpenResult {
    PortOpenError error = PortOpenError::None;
    std::string detail;  // system text of the failure
    std::string group;   // owning group of the device (for PermissionDenied)
    bool ok() const { return error == PortOpenError::None; }
};

// Character framing; the device link always runs 8N1, other lines (an ESPA line) may not.
struct LineFraming {
    int dataBits = 8;   // 7 or 8
    char parity = 'N';  // 'N', 'E' or 'O'
    int stopBits = 1;   // 1 or 2
    bool operator==(const LineFraming&) const = default;
};

// Modem-line calls a port cannot do (a pseudo-terminal has no DTR) say so instead of failing.
enum class ModemLineResult { Ok, NotSupported, Failed };

class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens with 8N1 (or the framing set before), no flow control, DTR and RTS inactive, at the rate set before (19200 by default).
    virtual PortOpenResult Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual const std::string& Name() const = 0;

    // False when the line cannot run at that rate; the old rate stays.
    virtual bool SetBaudRate(int rate) = 0;
    virtual int BaudRate() const = 0;
    // False when the port cannot frame characters so; the old framing stays. Taken on the next
    // Open() when the port is closed.
    virtual bool SetFraming(const LineFraming&) { return false; }

    // Discards what the driver holds unread.
    virtual void PurgeInput() = 0;
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    bool Write(const Bytes& b) { return Write(b.data(), b.size()); }
    // Blocks until at least one byte arrives or timeoutMs passes. Returns the count, 0 on timeout,
    // -1 when the line is gone (adapter removed, peer closed).
    virtual int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) = 0;

    virtual ModemLineResult SetDtr(bool on) = 0;
    virtual ModemLineResult SetRts(bool on) = 0;
    virtual ModemLineResult GetCts(bool& on) = 0;

    // Notes of the last open worth a transfer-log line (for example whether low latency took effect).
    virtual std::vector<std::string> OpenNotes() const { return {}; }
};

}  // namespace qx
