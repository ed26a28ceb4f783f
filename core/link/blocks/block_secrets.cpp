#include "link/blocks/block_secrets.h"

#include <algorithm>
#include <vector>

#include "link/blocks/blue_user_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/zelvarq_block.h"

namespace qx::blocks {

namespace {
std::vector<ByteRange> StreamSecrets(BlockKind kind) {
    switch (kind) {
        case BlockKind::BlueUsers: {
            std::vector<ByteRange> r;
            for (int i = 0; i < kBlueUserCount; ++i) r.push_back({BlueUserPasswordAt(i), kBlueUserSlot});
            return r;
        }
        case BlockKind::ZelvarQ: {
            const auto s = ZelvarQStreamSecrets();
            return {s.begin(), s.end()};
        }
        case BlockKind::Espa: return {kEspaPinSlot};
        default: return {};
    }
}

void Mask(Bytes& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < b.size(); ++i) b[i] = kMaskByte;
}

// Answer positions of the secret part of the value, [from, to).
std::pair<std::size_t, std::size_t> AnswerSecret(BlockKind kind, ByteSpan answer) {
    constexpr std::size_t kDataAt = 3;
    const ByteSpan data = AnswerData(answer);
    if (data.empty()) return {0, 0};
    const std::size_t end = kDataAt + data.size();
    switch (kind) {
        case BlockKind::BlueUsers: {
            const auto semi = std::find(data.begin(), data.end(), ';');
            return {kDataAt + static_cast<std::size_t>(semi - data.begin()) + 1, end};
        }
        case BlockKind::ZelvarQ:
            return ZelvarQSecretTag(data[0]) ? std::pair{kDataAt + 1, end} : std::pair{end, end};
        case BlockKind::Espa:
            // The port answer carries the modem PIN at value byte 16, up to a 0 byte.
            if (data[0] == 'I' && data.size() > 1 + kEspaPinSlot.at) {
                const std::size_t from = kDataAt + 1 + kEspaPinSlot.at;
                const auto zero = std::find(answer.begin() + static_cast<std::ptrdiff_t>(from),
                                            answer.begin() + static_cast<std::ptrdiff_t>(end), 0);
                return {from, static_cast<std::size_t>(zero - answer.begin())};
            }
            return {end, end};
        default: return {end, end};
    }
}
}  // namespace

Bytes MaskedStreamBytes(BlockKind kind, std::size_t offset, ByteSpan bytes) {
    Bytes out(bytes.begin(), bytes.end());
    for (const ByteRange& r : StreamSecrets(kind)) {
        const std::size_t from = std::max(r.at, offset), to = std::min(r.at + r.size, offset + out.size());
        if (from < to) Mask(out, from - offset, to - offset);
    }
    return out;
}

Bytes MaskedAnswerBytes(BlockKind kind, ByteSpan answer) {
    Bytes out(answer.begin(), answer.end());
    const auto [from, to] = AnswerSecret(kind, answer);
    Mask(out, from, to);
    return out;
}

}  // namespace qx::blocks
