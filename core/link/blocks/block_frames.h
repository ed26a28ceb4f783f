#pragma once
// How a block's write stream is cut into the 128-byte payloads of block-write frames.
#include <vector>

#include "link/blocks/byte_io.h"

namespace qx::blocks {

enum class BlockKind { Config, ProjectInfo, IdleTexts, Lz, BlueUsers, Areas, ZelvarQ, Espa };

// The payloads in sending order. Single-frame blocks and the LZ send length / 128 frames;
// the streamed blocks send length / 128 + 1, the last one topped up with the block's filler
// (0 for Bluetooth users, zelvarQ and ESPA; 0xFF for display areas).
std::vector<Payload> SplitPayloads(BlockKind kind, ByteSpan stream);

}  // namespace qx::blocks
