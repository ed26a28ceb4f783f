#pragma once
// Display areas (commands 'M' / 'm'): 24 entries of 24 bytes written, one area per answer read.
#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kAreaEntrySize = 24;
inline constexpr std::size_t kAreaDigits = 11;
inline constexpr std::size_t kAreaStreamSize = kAreaEntrySize * kBereichCount;  // 576
inline constexpr std::uint8_t kAreaSeparator = ';';

// Per area: start and end zero-padded to 11 digits, a separator, Attrib1.
Bytes EncodeAreas(const TBereichArr& areas);
// One entry: also the data of the device's answer for that area.
Bytes AreaEntry(const TBereichRec& area);

struct AreaAnswer {
    bool end = false;  // an answer of 6 bytes or less: no more areas
    TBereichRec area;  // Attrib2 is not transferred and stays 0
    bool operator==(const AreaAnswer&) const = default;
};
// `first`: the answer to the first request, whose start "11111111111" means an unset area
// (start and end both "0"). An area answer with fewer than 24 data bytes gives AnswerLength.
Decoded<AreaAnswer> DecodeAreaAnswer(ByteSpan answer, bool first);

}  // namespace qx::blocks
