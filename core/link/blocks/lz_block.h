#pragma once
// LZ assignment (commands 'D' / 'd'): 256 bytes in two parts of 128.
#include <array>

#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr int kLzParts = 2;
inline constexpr std::size_t kLzPartSize = kLzCount / kLzParts;
using LzPart = std::array<tLzDef, kLzPartSize>;

// The 256 ordinals in index order.
Bytes EncodeLz(const TLzArray& lz);
// Part 0 (entries 0..127) or 1 (128..255) as the device answers it.
Payload LzPartData(const TLzArray& lz, int part);

// The 128 entries of one part from an answer (LEN through CS); fewer than 128 data bytes give
// BlockErrc::AnswerLength. Ordinals the program does not know become tLzNo.
Decoded<LzPart> DecodeLzAnswer(ByteSpan answer);
// Stores a decoded part at its place (part 0 or 1; others are ignored).
void PlaceLzPart(TLzArray& lz, int part, const LzPart& entries);

}  // namespace qx::blocks
