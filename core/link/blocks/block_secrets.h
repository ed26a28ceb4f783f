#pragma once
// Masks passwords and PINs in bytes that go to the transfer log; the wire bytes stay untouched.
#include "link/blocks/block_frames.h"

namespace qx::blocks {

inline constexpr std::uint8_t kMaskByte = '*';

// A copy of a slice of a block's write stream, `offset` being where the slice starts in the
// stream (128 * frame index for a frame's payload), with Bluetooth passwords, zelvarQ
// passwords and PINs and the ESPA modem PIN replaced by '*'.
Bytes MaskedStreamBytes(BlockKind kind, std::size_t offset, ByteSpan bytes);

// A copy of one read answer (LEN through CS) with the secrets of its value replaced by '*'.
Bytes MaskedAnswerBytes(BlockKind kind, ByteSpan answer);

}  // namespace qx::blocks
