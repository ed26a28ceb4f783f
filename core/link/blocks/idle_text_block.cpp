/*
 * Converts idle texts between the record and device bytes: encoding puts four lines into 20-byte
 * slots of a payload filled with 0xFF, the answer data holds only the first three slots, and
 * decoding reads those three back and sets line four to the fixed marker.
 */
#include "link/blocks/idle_text_block.h"

#include <algorithm>

namespace qx::blocks {

namespace {
// Three lines of 20 give the 60 data bytes that the answer must reach for decoding.
constexpr std::size_t kReadLines = 3;
}  // namespace

Payload EncodeIdleTexts(const TRuheTextRec& rec) {
    ByteWriter w(kPayloadSize, 0xFF);
    const str40* lines[] = {&rec.Zeile1, &rec.Zeile2, &rec.Zeile3, &rec.Zeile4};
    for (std::size_t i = 0; i < std::size(lines); ++i) w.Slot(i * kIdleLineLen, kIdleLineLen, lines[i]->view(), ' ');
    return w.ToPayload();
}

Bytes IdleTextAnswerData(const TRuheTextRec& rec) {
    const Payload p = EncodeIdleTexts(rec);
    return Bytes(p.begin(), p.begin() + kReadLines * kIdleLineLen);
}

Decoded<TRuheTextRec> DecodeIdleTextAnswer(ByteSpan answer) {
    Decoded<TRuheTextRec> r;
    const ByteSpan b = AnswerData(answer);
    if (b.size() < kReadLines * kIdleLineLen) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "READ_RText", {}};
        return r;
    }
    r.value.Zeile1 = CleanSlotText(b.subspan(0, kIdleLineLen));
    r.value.Zeile2 = CleanSlotText(b.subspan(kIdleLineLen, kIdleLineLen));
    r.value.Zeile3 = CleanSlotText(b.subspan(2 * kIdleLineLen, kIdleLineLen));
    r.value.Zeile4 = kIdleLine4;
    return r;
}

}  // namespace qx::blocks
