// Text read answers on arbitrary bytes: the first byte picks the format, the rest is split into
// answers at every ETX, each classified, decoded and added to the lists as the read would.
#include <cstddef>
#include <cstdint>

#include "link/blocks/text_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    using namespace qx::blocks;
    if (size == 0) return 0;
    int format = data[0] % 8;
    std::vector<TFatDataType> fat;
    std::vector<SysTextEntry> sys;
    TextListBuilder lists(fat, sys);
    std::size_t from = 1;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i < size && data[i] != kEtx) continue;
        const ByteSpan answer(data + from, i - from);
        switch (ClassifyTextAnswer(answer)) {
            case TextAnswerKind::Header: format = DecodeTextHeader(answer).format; break;
            case TextAnswerKind::Entry: lists.Add(DecodeTextEntry(answer, format)); break;
            case TextAnswerKind::End: break;
        }
        from = i;
    }
    return 0;
}
