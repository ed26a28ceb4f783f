#include "link/blocks/block_secrets.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "link/blocks/blue_user_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/zelvarq_block.h"

namespace qx::blocks {

namespace {
constexpr std::uint8_t kStx = 0x02, kEtx = 0x03;
constexpr std::size_t kDataAt = 3;       // LEN CMD ADR before data byte 0
constexpr std::size_t kBlueUserSpare = 2;  // the two unused bytes before ETX of a user answer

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

// Characters only: a NUL is padding, not part of a secret.
void Mask(Bytes& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < b.size(); ++i)
        if (b[i] != 0) b[i] = kMaskByte;
}

std::optional<BlockKind> AnswerKind(std::uint8_t cmd) {
    switch (cmd) {
        case 'U': return BlockKind::BlueUsers;
        case 'N': return BlockKind::ZelvarQ;
        case 'O': return BlockKind::Espa;
        default: return std::nullopt;
    }
}

bool Verified(ByteSpan answer) {
    if (answer.size() < 5 || answer.size() != answer[0] + 1u || answer[answer.size() - 2] != kEtx) return false;
    std::uint8_t cs = 0;
    for (std::size_t i = 0; i + 1 < answer.size(); ++i) cs ^= answer[i];
    return cs == answer.back();
}

// Answer positions [from, to) that hold the secret of the value. An answer that is cut off or fails
// its checksum may have any byte changed, its command letter and separators too: all of its data
// counts as secret then.
std::pair<std::size_t, std::size_t> AnswerSecret(ByteSpan answer) {
    if (answer.size() <= kDataAt) return {0, 0};
    const bool complete = answer.size() >= 5 && answer.size() == answer[0] + 1u && answer[answer.size() - 2] == kEtx;
    const std::size_t end = complete ? answer.size() - 2 : answer.size();
    if (end <= kDataAt) return {0, 0};
    if (!Verified(answer)) return {kDataAt, end};
    const auto kind = AnswerKind(answer[1]);
    if (!kind) return {0, 0};
    const auto at = [&](std::size_t i) { return answer.begin() + static_cast<std::ptrdiff_t>(i); };
    switch (*kind) {
        case BlockKind::BlueUsers: {
            // Data byte 0 is the user's index; the name runs from data byte 1 up to the ';'.
            const std::size_t semi = static_cast<std::size_t>(std::find(at(kDataAt + 1), at(end), ';') - answer.begin());
            const std::size_t pwEnd = complete && end >= kDataAt + kBlueUserSpare ? end - kBlueUserSpare : end;
            return {semi + 1, pwEnd};
        }
        case BlockKind::ZelvarQ:
            return ZelvarQSecretTag(answer[kDataAt]) ? std::pair{kDataAt + 1, end} : std::pair{end, end};
        case BlockKind::Espa: {
            // The port answer carries the modem PIN at value byte 16, up to a 0 byte.
            const std::size_t from = kDataAt + 1 + kEspaPinSlot.at;
            if (answer[kDataAt] != 'I' || from >= end) return {end, end};
            return {from, static_cast<std::size_t>(std::find(at(from), at(end), 0) - answer.begin())};
        }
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

Bytes MaskedAnswerBytes(ByteSpan answer) {
    Bytes out(answer.begin(), answer.end());
    const auto [from, to] = AnswerSecret(answer);
    Mask(out, from, to);
    return out;
}

Bytes MaskedLineBytes(ByteSpan raw) {
    Bytes out(raw.begin(), raw.end());
    std::size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != kStx || i + 1 >= raw.size()) {
            ++i;
            continue;
        }
        // A damaged LEN may end the frame early: an unverified one is hidden up to the next STX.
        const std::size_t len = std::min<std::size_t>(raw[i + 1] + 1u, raw.size() - i - 1);
        const ByteSpan frame = raw.subspan(i + 1, len);
        std::size_t end = i + 1 + len;
        if (!Verified(frame)) end = static_cast<std::size_t>(std::find(raw.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                                                       raw.end(), kStx) - raw.begin());
        Bytes masked = MaskedAnswerBytes(raw.subspan(i + 1, end - i - 1));
        std::copy(masked.begin(), masked.end(), out.begin() + static_cast<std::ptrdiff_t>(i + 1));
        i = end;
    }
    return out;
}

}  // namespace qx::blocks
