#include "link/blocks/idle_text_block.h"

#include <algorithm>

namespace qx::blocks {

namespace {
constexpr std::size_t kReadLines = 3;

std::string CleanLine(ByteSpan raw) { return DropControlAndFF(TrimTrailingBelow33(AsString(raw))); }
}  // namespace

Payload EncodeIdleTexts(const TRuheTextRec& rec) {
    ByteWriter w(kPayloadSize, 0xFF);
    const str40* lines[] = {&rec.Zeile1, &rec.Zeile2, &rec.Zeile3, &rec.Zeile4};
    for (std::size_t i = 0; i < std::size(lines); ++i) w.Slot(i * kIdleLineLen, kIdleLineLen, lines[i]->view(), ' ');
    Payload p{};
    std::copy(w.bytes().begin(), w.bytes().end(), p.begin());
    return p;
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
    r.value.Zeile1 = CleanLine(b.subspan(0, kIdleLineLen));
    r.value.Zeile2 = CleanLine(b.subspan(kIdleLineLen, kIdleLineLen));
    r.value.Zeile3 = CleanLine(b.subspan(2 * kIdleLineLen, kIdleLineLen));
    r.value.Zeile4 = kIdleLine4;
    return r;
}

}  // namespace qx::blocks
