/*
 * Writes project name and file name into two zero-padded 64-byte slots of a payload and reads them
 * back; decoding starts from the caller's base record, so every field the answer does not carry
 * keeps its value.
 */
#include "link/blocks/project_info_block.h"

namespace qx::blocks {

namespace {
constexpr std::size_t kSlot = 64;
}  // namespace

Payload EncodeProjectInfo(const TProjectRec& prj) {
    ByteWriter w(kPayloadSize, 0);
    w.Slot(0, kSlot, prj.Prj_Name.view(), 0);
    w.Slot(kSlot, kSlot, prj.Prj_File.view(), 0);
    return w.ToPayload();
}

Decoded<TProjectRec> DecodeProjectInfoAnswer(ByteSpan answer, const TProjectRec& base) {
    Decoded<TProjectRec> r;
    const ByteSpan b = AnswerData(answer);
    if (b.size() < kPayloadSize) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "READ_PrjInfo", {}};
        return r;
    }
    r.value = base;
    r.value.Prj_Name = CleanSlotText(b.subspan(0, kSlot));
    r.value.Prj_File = CleanSlotText(b.subspan(kSlot, kSlot));
    return r;
}

}  // namespace qx::blocks
