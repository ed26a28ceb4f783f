/*
 * Computes CRC-16 with a 256-entry table built at compile time from the reflected polynomial
 * 0xA001. The range overload checks its inclusive bounds and hands the sub-span to the whole-span
 * overload.
 */
#include "model/crc16.h"

#include <array>

namespace qx {

namespace {
constexpr std::array<std::uint16_t, 256> MakeTable() {
    std::array<std::uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : c >> 1;
        t[i] = c;
    }
    return t;
}
constexpr auto kTable = MakeTable();
}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    // Each byte xors into the low byte of the running CRC, and that low byte picks the table
    // entry.
    for (std::uint8_t b : bytes) crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ b) & 0xFF]);
    return crc;
}

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t last) {
    // Reversed or past-the-end bounds return the initial value, as empty input would. For example,
    // size 4 with first 1 and last 3 covers three bytes.
    if (first > last || last >= bytes.size()) return 0xFFFF;
    return Crc16(bytes.subspan(first, last - first + 1));
}

}  // namespace qx
