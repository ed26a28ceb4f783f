#pragma once
// Run-time values the shell and the link share while a device operation runs.
#include <atomic>
#include <cstdint>
#include <vector>

#include "model/language.h"
#include "seams/progress.h"

namespace qx {

inline constexpr std::size_t kTransferBufferSize = 0x98000;

struct LinkContext {
    std::atomic<int> TargetDevAdr{0};
    std::atomic<int> ConnectedDevAdr{0};
    std::atomic<int> DevicesOnBus{0};
    std::atomic<int> BusInfoExtra{0};
    std::atomic<bool> UseAddress0{false};  // commands go to whatever device sits at the port
    Lang lang = Lang::De;
    Progress* progress = nullptr;          // its UserCancel is the user's Cancel

    // Every outgoing block and firmware image is assembled here.
    std::vector<std::uint8_t> TransferBuffer = std::vector<std::uint8_t>(kTransferBufferSize);
    std::size_t TransferLen = 0;

    bool UserCancel() const { return progress && progress->UserCancel.load(); }
};

}  // namespace qx
