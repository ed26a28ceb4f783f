#include "link/blocks/project_info_block.h"

#include <algorithm>

namespace qx::blocks {

namespace {
constexpr std::size_t kSlot = 64;

std::string CleanField(ByteSpan raw) { return DropControlAndFF(TrimTrailingBelow33(AsString(raw))); }
}  // namespace

Payload EncodeProjectInfo(const TProjectRec& prj) {
    ByteWriter w(kPayloadSize, 0);
    w.Slot(0, kSlot, prj.Prj_Name.view(), 0);
    w.Slot(kSlot, kSlot, prj.Prj_File.view(), 0);
    Payload p{};
    std::copy(w.bytes().begin(), w.bytes().end(), p.begin());
    return p;
}

Decoded<TProjectRec> DecodeProjectInfoAnswer(ByteSpan answer, const TProjectRec& base) {
    Decoded<TProjectRec> r;
    const ByteSpan b = AnswerData(answer);
    if (b.size() < kPayloadSize) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "READ_PrjInfo", {}};
        return r;
    }
    r.value = base;
    r.value.Prj_Name = CleanField(b.subspan(0, kSlot));
    r.value.Prj_File = CleanField(b.subspan(kSlot, kSlot));
    return r;
}

}  // namespace qx::blocks
