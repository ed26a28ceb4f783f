#pragma once
// The transfer log: every byte that crosses the line, the open/close/speed lines and the link's errors.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/serial_port.h"

namespace qx {

// Where finished lines go (a log file, a test's memory, nowhere).
class TransferLogSink {
public:
    virtual ~TransferLogSink() = default;
    virtual void WriteLine(const std::string& utf8Line) = 0;
};

class MemoryLogSink : public TransferLogSink {
public:
    void WriteLine(const std::string& line) override;
    std::vector<std::string> Lines() const;
    bool Contains(const std::string& part) const;

private:
    mutable std::mutex mu_;
    std::vector<std::string> lines_;
};

// The transfer log file in `dir`, named after the port (its last path part), milliseconds, a file a day.
std::shared_ptr<TransferLogSink> MakeTransferLogFile(const std::string& dir, const std::string& portName);

// "==> " + label padded to 10 + " > " + hex + "<"
std::string SentLine(const std::string& label, const Bytes& bytes);
// "<== " + label padded to 10 + " > " + hex + "< " + the bytes as text. Control bytes become '.' so a
// received CR LF or NUL cannot break the line structure of the file.
std::string ReceivedLine(const std::string& label, const Bytes& bytes);

class TransferLog {
public:
    void SetSink(std::shared_ptr<TransferLogSink> sink) { sink_ = std::move(sink); }
    void SetActive(bool on) { active_ = on; }
    bool active() const { return active_; }
    // Mirror of every line (the CLI's -v); called even when the file is off.
    void SetEcho(std::function<void(const std::string&)> echo) { echo_ = std::move(echo); }

    void Line(const std::string& text);
    void Sent(const std::string& label, const Bytes& b) { if (wanted()) Line(SentLine(label, b)); }
    void Received(const std::string& label, const Bytes& b) { if (wanted()) Line(ReceivedLine(label, b)); }

private:
    bool wanted() const { return (active_ && sink_) || echo_; }
    std::shared_ptr<TransferLogSink> sink_;
    std::function<void(const std::string&)> echo_;
    bool active_ = true;
};

}  // namespace qx
