#pragma once
// Idle texts (commands 'C' / 'c'): four lines of 20 written, three read back.
#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kIdleLineLen = 20;
inline constexpr const char* kIdleLine4 = ">>";

// 4 lines blank-padded and cut at 20, then 48 bytes 0xFF.
Payload EncodeIdleTexts(const TRuheTextRec& rec);
// The device's answer data: lines 1..3 as stored.
Bytes IdleTextAnswerData(const TRuheTextRec& rec);

// Lines 1..3 from the answer (LEN through CS), line 4 ">>"; fewer than 60 data bytes give
// BlockErrc::AnswerLength.
Decoded<TRuheTextRec> DecodeIdleTextAnswer(ByteSpan answer);

}  // namespace qx::blocks
