/*
 * Moves the 256-entry LZ table to and from the device, which answers one part of 128 at a time;
 * each answer is decoded on its own, then placed by its part number.
 */
#include "link/blocks/lz_block.h"

#include <algorithm>

namespace qx::blocks {

Bytes EncodeLz(const TLzArray& lz) { return Bytes(lz.begin(), lz.end()); }

Payload LzPartData(const TLzArray& lz, int part) {
    Payload p{};
    if (part < 0 || part >= kLzParts) return p;
    // Part 1 starts at entry 128; an out-of-range part leaves the payload value-initialised.
    std::copy_n(lz.begin() + part * kLzPartSize, kLzPartSize, p.begin());
    return p;
}

Decoded<LzPart> DecodeLzAnswer(ByteSpan answer) {
    Decoded<LzPart> r;
    const ByteSpan b = AnswerData(answer);
    if (b.size() < kLzPartSize) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "READ_LZ", {}};
        return r;
    }
    for (std::size_t i = 0; i < kLzPartSize; ++i)
        r.value[i] = b[i] < kLzDefCount ? static_cast<tLzDef>(b[i]) : tLzNo;
    return r;
}

void PlaceLzPart(TLzArray& lz, int part, const LzPart& entries) {
    if (part < 0 || part >= kLzParts) return;
    std::copy(entries.begin(), entries.end(), lz.begin() + part * kLzPartSize);
}

}  // namespace qx::blocks
