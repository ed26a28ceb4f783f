#pragma once
// Command and answer frames of the device line: STX LEN CMD ADR data ETX CS, and the repeat request.
#include <cstdint>
#include <string>
#include <string_view>

#include "link/serial_port.h"

namespace qx {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr int kMaxDevAdr = 64;
inline constexpr std::size_t kMaxAnswerLen = 255;  // bytes after STX before an answer is given up
inline constexpr std::size_t kBlockDataLen = 128;

// XOR of the given bytes (a frame from LEN through ETX).
std::uint8_t FrameChecksum(const std::uint8_t* data, std::size_t size);
inline std::uint8_t FrameChecksum(const Bytes& b) { return FrameChecksum(b.data(), b.size()); }

// Complete frames with STX and checksum. The address must be 0..64 (callers validate, see LinkAddress).
Bytes BuildFrame(std::uint8_t cmd, int adr, const std::uint8_t* data, std::size_t size);
inline Bytes BuildFrame(std::uint8_t cmd, int adr, const Bytes& data) { return BuildFrame(cmd, adr, data.data(), data.size()); }
Bytes BuildCmdFrame(std::uint8_t cmd, int adr);
Bytes BuildCmdFrameByte(std::uint8_t cmd, std::uint8_t data, int adr);
// 02 03 'P' 03 'P': the device sends its last data frame again.
Bytes BuildRepeatFrame();

// An answer as ReadAnswer keeps it (LEN first, STX dropped): the last byte is the XOR of all before it.
bool CheckFrameChecksum(const Bytes& answer);

// The command letter of the answer a device gives to command `cmd`: block writes are confirmed by
// the flash answer 'X', every other command by an answer with its own letter.
inline constexpr std::uint8_t kFlashAnswer = 'X';
std::uint8_t AnswerCommandFor(std::uint8_t cmd);

// Collects one frame byte by byte: bytes before STX are noise, STX is not kept.
class FrameAssembler {
public:
    enum class State { Waiting, Collecting, Complete, Overflow };
    State Push(std::uint8_t b);
    void Reset() { frame_.clear(); started_ = false; }
    bool started() const { return started_; }
    // LEN CMD ADR data ETX CS (without STX).
    const Bytes& frame() const { return frame_; }

private:
    Bytes frame_;
    bool started_ = false;
};

// Views into an assembled frame (LEN first). Callers check size() before use.
struct FrameView {
    const Bytes& f;
    bool IsRepeatRequest() const { return f.size() == 4 && f[0] == 3 && f[1] == 'P'; }
    std::uint8_t Cmd() const { return f.size() > 1 ? f[1] : 0; }
    int Adr() const { return f.size() > 2 && !IsRepeatRequest() ? f[2] : -1; }
    // Data bytes between ADR and ETX.
    Bytes Data() const { return f.size() >= 5 ? Bytes(f.begin() + 3, f.end() - 2) : Bytes{}; }
};

// "02 04 4A " : each byte as two upper-case hex digits and a blank.
std::string HexBytes(const std::uint8_t* data, std::size_t size);
inline std::string HexBytes(const Bytes& b) { return HexBytes(b.data(), b.size()); }

}  // namespace qx
