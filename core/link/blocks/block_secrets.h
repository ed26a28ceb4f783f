#pragma once
// Masks passwords and PINs in bytes that go to the transfer log; the wire bytes stay untouched.
// Only the secret characters are hidden: NUL padding and spare bytes stay as they were on the wire.
#include "link/blocks/block_frames.h"

namespace qx::blocks {

inline constexpr std::uint8_t kMaskByte = '*';

// A copy of a slice of a block's write stream, `offset` being where the slice starts in the
// stream (128 * frame index for a frame's payload), with the characters of Bluetooth passwords,
// zelvarQ passwords and PINs and the ESPA modem PIN replaced by '*'.
Bytes MaskedStreamBytes(BlockKind kind, std::size_t offset, ByteSpan bytes);

// A copy of one answer (LEN first, complete or cut off) with its secret characters replaced by '*'.
// What is secret follows from the answer itself (its command letter and layout), so an answer is
// masked the same whoever reads it; an answer whose checksum fails or that is cut off cannot be
// trusted to say so and has all of its data characters hidden.
Bytes MaskedAnswerBytes(ByteSpan answer);

// A copy of bytes as they came off the line (noise, ACKs, frames starting with STX), every frame in
// them masked as MaskedAnswerBytes does.
Bytes MaskedLineBytes(ByteSpan raw);

}  // namespace qx::blocks
