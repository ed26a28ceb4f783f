/*
 * Cuts a block's write stream into 128-byte payloads by a rule per kind: whether one frame more
 * than the full pieces is sent, and which filler tops up a payload.
 */
#include "link/blocks/block_frames.h"

#include <algorithm>

namespace qx::blocks {

namespace {
struct FrameRule {
    bool extraFrame;
    std::uint8_t filler;
};

// The closing return covers a value outside the enumeration.
FrameRule RuleOf(BlockKind kind) {
    switch (kind) {
        case BlockKind::Config: return {false, 0x00};
        case BlockKind::ProjectInfo:
        case BlockKind::IdleTexts:
        case BlockKind::Lz: return {false, 0xFF};
        case BlockKind::BlueUsers:
        case BlockKind::ZelvarQ:
        case BlockKind::Espa: return {true, 0x00};
        case BlockKind::Areas: return {true, 0xFF};
    }
    return {false, 0x00};
}
}  // namespace

std::vector<Payload> SplitPayloads(BlockKind kind, ByteSpan stream) {
    const FrameRule rule = RuleOf(kind);
    // Without the extra frame, a partial tail is not sent: 200 bytes give one frame. With it, 576
    // area bytes give 5 frames, the fifth holding 64 bytes and 64 fillers.
    const std::size_t count = stream.size() / kPayloadSize + (rule.extraFrame ? 1 : 0);
    std::vector<Payload> out(count);
    for (std::size_t k = 0; k < count; ++k) {
        // Filler first, then the stream's part; Sub gives a short or empty span past the stream's
        // end.
        out[k].fill(rule.filler);
        const ByteSpan part = Sub(stream, k * kPayloadSize, kPayloadSize);
        std::copy(part.begin(), part.end(), out[k].begin());
    }
    return out;
}

}  // namespace qx::blocks
