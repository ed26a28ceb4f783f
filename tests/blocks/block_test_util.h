#pragma once
// Helpers shared by the block codec tests.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"

namespace qx::blocks::test {

// Bitwise CRC-16/MODBUS, independent of the table-driven one in the library.
inline std::uint16_t ReferenceCrc(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

inline std::string Str(std::span<const std::uint8_t> b, std::size_t at, std::size_t n) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Bytes of a literal, embedded NULs included.
template <std::size_t N>
Bytes B(const char (&s)[N]) {
    return Bytes(s, s + N - 1);
}

inline BlockError Err(BlockErrc c) {
    BlockError e;
    e.code = c;
    return e;
}

inline Bytes Answer(std::uint8_t cmd, std::span<const std::uint8_t> data) { return MakeAnswer(cmd, 1, data); }

}  // namespace qx::blocks::test
