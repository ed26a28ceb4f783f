#pragma once
// The frames the PC sends to a simulated bus, as command letter and address, and the block writes and
// restarts among them.
#include <string_view>
#include <utility>
#include <vector>

#include "link/frame.h"

namespace qx::test {

using Frame = std::pair<char, int>;  // command letter, address

// Records each addressed frame before `respond` answers it.
template <class Respond>
auto RecordingFrames(std::vector<Frame>& frames, Respond respond) {
    return [&frames, respond](const Bytes& b) {
        if (b.size() >= 4 && b[0] == kStx && b[1] > 3) frames.push_back({static_cast<char>(b[2]), b[3]});
        return respond(b);
    };
}

// The block writes and restarts on the wire, one entry per block.
inline std::vector<Frame> BlockWrites(const std::vector<Frame>& frames) {
    std::vector<Frame> out;
    for (const Frame& f : frames)
        if (std::string_view("bcdumnors").find(f.first) != std::string_view::npos && (out.empty() || out.back() != f))
            out.push_back(f);
    return out;
}

}  // namespace qx::test
