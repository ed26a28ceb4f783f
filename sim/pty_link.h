#pragma once
// A pseudo-terminal whose slave side the PC program opens as its serial port. The master stays usable
// while clients close and reopen the slave, because we keep a slave descriptor of our own.
#include <string>

#include "link/serial_port.h"

namespace qx::sim {

class PtyLink : public SerialPort {
public:
    PtyLink();  // throws std::runtime_error when no pseudo-terminal can be had
    ~PtyLink() override;
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    // A symlink at `path` to the slave; replaces an old symlink, refuses to replace anything else.
    bool LinkAt(const std::string& path, std::string* error);

    PortOpenResult Open() override { return {}; }
    void Close() override {}
    bool IsOpen() const override { return master_ >= 0; }
    const std::string& Name() const override { return slavePath_; }
    bool SetBaudRate(int rate) override { rate_ = rate; return true; }
    int BaudRate() const override { return rate_; }
    void PurgeInput() override;
    bool Write(const std::uint8_t* data, std::size_t size) override;
    int Read(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override;
    ModemLineResult SetDtr(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult SetRts(bool) override { return ModemLineResult::NotSupported; }
    ModemLineResult GetCts(bool&) override { return ModemLineResult::NotSupported; }

private:
    int master_ = -1;
    int keepSlave_ = -1;
    int rate_ = 19200;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace qx::sim
