#pragma once
// The processor's boot-mode serial protocol: commands, their check byte and the memory map the PC
// programs. Pure: the PC side and the simulated boot loader share it.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "link/serial_port.h"

namespace qx::boot {

inline constexpr std::uint8_t kSync = 0x00;          // bit-rate adjustment, answered with 0x00
inline constexpr std::uint8_t kStart = 0x55;         // answered with 0xAA or 0xE6
inline constexpr std::uint8_t kStartOk = 0xAA, kStartOkAlt = 0xE6;
inline constexpr std::uint8_t kLineSizeQuery = 0x27;
inline constexpr std::uint8_t kLineSizeAnswer = 0x37;
inline constexpr std::uint8_t kSelectDevice = 0x10;
inline constexpr std::uint8_t kClockMode = 0x11;
inline constexpr std::uint8_t kBitRate = 0x3F;
inline constexpr std::uint8_t kProgStart = 0x40;
inline constexpr std::uint8_t kAskIdCode = 0x16, kProgReady = 0x26;
inline constexpr std::uint8_t kIdCode = 0x60;
inline constexpr std::uint8_t kErasePrepare = 0x48;
inline constexpr std::uint8_t kEraseBlock = 0x58;
inline constexpr std::uint8_t kEraseEnd = 0xFF;      // block number that ends the erasure
inline constexpr std::uint8_t kUserArea = 0x43;
inline constexpr std::uint8_t kProgram = 0x50;
inline constexpr std::uint32_t kEndAddress = 0xFFFFFFFF;  // program command that ends programming

inline constexpr int kBaudStart = 9600;
inline constexpr int kBaudFast = 57600;

// Device codes of the two processors, as the selection command carries them.
inline constexpr std::string_view kCodeRX63N = "76B8";
inline constexpr std::string_view kCodeRX63NF = "7zBC";

enum class Cpu { RX63N, RX63NF };
// Erase blocks of the program memory: 0..53 (RX63N) or 0..69 (RX63NF); the configuration block.
inline constexpr int ProgramBlocks(Cpu c) { return c == Cpu::RX63N ? 54 : 70; }
inline constexpr int ConfigBlock(Cpu c) { return c == Cpu::RX63N ? 69 : 85; }

// Areas of ProgramLines: where offset 0 of the buffer lies.
enum class Area { Program = 0, Data = 1, Vector = 2 };
inline constexpr std::uint32_t LineAddress(Area a, std::uint32_t offset) {
    switch (a) {
        case Area::Program: return offset - 0x100000u;
        case Area::Data: return offset + 0x100000u;
        case Area::Vector: return offset - 256u;
    }
    return offset;
}

// The two's complement of the sum of the bytes.
inline std::uint8_t BootSum(const std::uint8_t* data, std::size_t n) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += data[i];
    return static_cast<std::uint8_t>(0x100u - (sum & 0xFFu));
}
inline std::uint8_t BootSum(const Bytes& b) { return BootSum(b.data(), b.size()); }
// `body` with its check byte appended.
inline Bytes WithSum(Bytes body) {
    body.push_back(BootSum(body));
    return body;
}
inline Bytes Command(std::initializer_list<std::uint8_t> body) { return WithSum(Bytes(body)); }

// The selection command of a processor: 10 04 code sum.
inline Bytes SelectCommand(std::string_view code) {
    Bytes b(2 + code.size());
    b[0] = kSelectDevice;
    b[1] = static_cast<std::uint8_t>(code.size());
    std::copy(code.begin(), code.end(), b.begin() + 2);
    return WithSum(std::move(b));
}

// 57600 bit/s, 12.00 MHz input clock, two multipliers 8 and 4.
inline Bytes BitRateCommand() { return Command({kBitRate, 0x07, 0x02, 0x40, 0x04, 0xB0, 0x02, 0x08, 0x04}); }

inline Bytes ProgramCommand(std::uint32_t address, const std::uint8_t* line, std::size_t n) {
    Bytes b(5 + n);
    b[0] = kProgram;
    for (int i = 0; i < 4; ++i) b[1 + i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
    std::copy_n(line, n, b.begin() + 5);
    return WithSum(std::move(b));
}

}  // namespace qx::boot
