/*
 * Encodes display areas into their fixed write layout and decodes one area from each read answer.
 * AreaEntry lays out one area as 24 bytes. EncodeAreas concatenates the entries in array order,
 * and DecodeAreaAnswer reads the same layout from an answer's data.
 */
#include "link/blocks/area_block.h"

namespace qx::blocks {

namespace {
constexpr std::size_t kEndAnswerMax = 6;
constexpr std::size_t kSeparatorAt = 22, kAttribAt = 23;
constexpr std::string_view kUnsetStart = "11111111111";

// E.g. "00000001234" gives "1234", and "00000000000" gives "0".
std::string Address(ByteSpan raw) { return StripLeadingZeros(std::string(UpToNul(AsString(raw)))); }
}  // namespace

Bytes AreaEntry(const TBereichRec& area) {
    ByteWriter w(kAreaEntrySize, 0);
    // Each address is cut at its NUL and zero-padded, e.g. "1234" becomes "00000001234"; Slot cuts
    // a longer text to 11 bytes.
    w.Slot(0, kAreaDigits, ZeroPad(UpToNul(area.AdrStart.view()), kAreaDigits), '0');
    w.Slot(kAreaDigits, kAreaDigits, ZeroPad(UpToNul(area.AdrEnd.view()), kAreaDigits), '0');
    w.Byte(kSeparatorAt, kAreaSeparator);
    w.Byte(kAttribAt, area.Attrib1);
    return std::move(w).bytes();
}

Bytes EncodeAreas(const TBereichArr& areas) {
    Bytes out;
    out.reserve(kAreaStreamSize);
    for (const TBereichRec& a : areas) {
        const Bytes e = AreaEntry(a);
        out.insert(out.end(), e.begin(), e.end());
    }
    return out;
}

Decoded<AreaAnswer> DecodeAreaAnswer(ByteSpan answer, bool first) {
    Decoded<AreaAnswer> r;
    // A short answer ends the read without an error.
    if (answer.size() <= kEndAnswerMax) {
        r.value.end = true;
        return r;
    }
    const ByteSpan b = AnswerData(answer);
    // The check is on the data bytes, but the error reports the whole answer's length.
    if (b.size() < kAreaEntrySize) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "READ_Range", {}};
        return r;
    }
    const ByteSpan start = b.subspan(0, kAreaDigits);
    // Only the first answer maps this start to an unset area; in later answers it decodes as an
    // address.
    if (first && AsString(start) == kUnsetStart) {
        r.value.area.AdrStart = "0";
        r.value.area.AdrEnd = "0";
    } else {
        r.value.area.AdrStart = Address(start);
        r.value.area.AdrEnd = Address(b.subspan(kAreaDigits, kAreaDigits));
    }
    // The separator at data byte 22 is not checked.
    r.value.area.Attrib1 = b[kAttribAt];
    return r;
}

}  // namespace qx::blocks
