#pragma once
// The 128-byte configuration block (commands 'B' / 'b'): device and message configuration with CRC.
#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kConfigBlockSize = 128;
inline constexpr std::size_t kConfigAnswerSize = 133;  // LEN through CS

// The block as written; also the data of the device's answer.
Payload EncodeConfigBlock(const TDevCfg& cfg);

// `base` with the fields the block carries replaced from the answer (LEN through CS).
// Any length but 133 gives BlockErrc::ConfigLength with the length; bytes 125..127 are not tested.
Decoded<TDevCfg> DecodeConfigAnswer(ByteSpan answer, const TDevCfg& base);

}  // namespace qx::blocks
