#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace qx {

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);
// Over bytes[first..last] inclusive; an empty or out-of-range span gives 0xFFFF.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last);

}  // namespace qx
