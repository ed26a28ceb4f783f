/*
 * Builds and checks the device line's frames. BuildFrame lays out STX, LEN, CMD, ADR, data, ETX
 * and a checksum that XORs LEN through ETX. FrameAssembler undoes this on the receive side: it
 * drops STX, so a received answer starts with LEN and ends with a byte that is the XOR of
 * everything before it, which is what CheckFrameChecksum tests. AnswerCommandFor maps a sent
 * command to the letter its answer carries. HexBytes renders bytes for the log.
 */
#include "link/frame.h"

namespace qx {

std::uint8_t FrameChecksum(const std::uint8_t* data, std::size_t size) {
    std::uint8_t cs = 0;
    for (std::size_t i = 0; i < size; ++i) cs ^= data[i];
    return cs;
}

Bytes BuildFrame(std::uint8_t cmd, int adr, const std::uint8_t* data, std::size_t size) {
    Bytes f;
    f.reserve(size + 6);
    f.push_back(kStx);
    // LEN counts CMD, ADR, the data, ETX and CS. A command with no data gives 02 04 CMD ADR 03 CS,
    // which is six bytes and matches the size + 6 reserved above.
    f.push_back(static_cast<std::uint8_t>(4 + size));
    f.push_back(cmd);
    f.push_back(static_cast<std::uint8_t>(adr));
    f.insert(f.end(), data, data + size);
    f.push_back(kEtx);
    // The checksum starts at index 1, so STX is left out.
    f.push_back(FrameChecksum(f.data() + 1, f.size() - 1));
    return f;
}

Bytes BuildCmdFrame(std::uint8_t cmd, int adr) { return BuildFrame(cmd, adr, nullptr, 0); }

Bytes BuildCmdFrameByte(std::uint8_t cmd, std::uint8_t data, int adr) { return BuildFrame(cmd, adr, &data, 1); }

Bytes BuildRepeatFrame() {
    // A repeat request has no ADR byte, so its LEN is 3 ('P', ETX, CS).
    Bytes f{kStx, 0x03, 'P', kEtx};
    f.push_back(FrameChecksum(f.data() + 1, f.size() - 1));
    return f;
}

bool CheckFrameChecksum(const Bytes& answer) {
    // An empty answer is rejected here so that back() is never called on it.
    if (answer.empty()) return false;
    return FrameChecksum(answer.data(), answer.size() - 1) == answer.back();
}

std::uint8_t AnswerCommandFor(std::uint8_t cmd) {
    // Each letter in this string is a block-write command whose answer comes back as the flash
    // answer instead of its own letter.
    constexpr std::string_view kBlockWrites = "brcdumno";
    return kBlockWrites.find(static_cast<char>(cmd)) != std::string_view::npos ? kFlashAnswer : cmd;
}

FrameAssembler::State FrameAssembler::Push(std::uint8_t b) {
    if (!started_) {
        if (b != kStx) return State::Waiting;
        started_ = true;
        return State::Collecting;
    }
    frame_.push_back(b);
    const std::size_t n = frame_.size();
    // A frame is complete when LEN + 1 bytes are kept and the second-to-last of them is ETX. For
    // example, LEN 4 completes on the fifth byte kept. Without ETX at that point it keeps
    // collecting until the overflow test below.
    if (n >= 2 && n == static_cast<std::size_t>(frame_[0]) + 1 && frame_[n - 2] == kEtx) return State::Complete;
    // After Overflow the collected bytes stay in place, so the caller must call Reset before it
    // can assemble another frame.
    if (n > kMaxAnswerLen) return State::Overflow;
    return State::Collecting;
}

std::string HexBytes(const std::uint8_t* data, std::size_t size) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    s.reserve(size * 3);
    for (std::size_t i = 0; i < size; ++i) {
        s += digits[data[i] >> 4];
        s += digits[data[i] & 0x0F];
        s += ' ';
    }
    return s;
}

}  // namespace qx
