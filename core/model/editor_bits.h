#pragma once
// Single bits of the byte fields the device editors show as check boxes.
#include <cstdint>

namespace qx {

inline bool BitOf(std::uint8_t value, int bit) { return (value >> bit) & 1u; }

inline void SetBit(std::uint8_t& value, int bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << bit);
    value = static_cast<std::uint8_t>(on ? (value | mask) : (value & ~mask));
}

// A check box of a page: the byte field of the record type R it edits and the bit.
template <class R>
struct BitField {
    std::uint8_t R::*field;
    int bit;
    bool Get(const R& r) const { return BitOf(r.*field, bit); }
    void Set(R& r, bool on) const { SetBit(r.*field, bit, on); }
};

}  // namespace qx
