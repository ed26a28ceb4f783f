/*
 * Decodes the answers of a text read and merges them into the fixed-text and system-text lists. An
 * answer is first sorted by its length into end, header or entry. The header's format picks the
 * field widths that DecodeTextEntry uses. Each entry then goes to TextListBuilder::Add, which
 * keeps a (group, detector) index over the shared vector so that later entries for the same place
 * update the same row.
 */
#include "link/blocks/text_entry.h"

#include <algorithm>

namespace qx::blocks {

namespace {

// The stored bytes: after LEN and CMD, before ETX and CS.
ByteSpan Stored(ByteSpan answer) { return answer.size() < 4 ? ByteSpan{} : answer.subspan(2, answer.size() - 4); }

// A line ends at its first NUL, and trailing bytes below 33 (blanks, controls) are removed.
std::string Line(ByteSpan raw) {
    std::string s = AsString(raw);
    s.resize(UpToNul(s).size());
    return TrimTrailingBelow33(std::move(s));
}

// Binds a mode bit to the three line members of its kind, so one loop can write alarm, fault or
// disablement lines.
struct KindLines {
    std::uint8_t bit;
    str40 TFatDataType::*line[3];
};
constexpr KindLines kKinds[] = {
    {kTextBitAlarm, {&TFatDataType::AlText1, &TFatDataType::AlText2, &TFatDataType::AlText3}},
    {kTextBitFault, {&TFatDataType::StText1, &TFatDataType::StText2, &TFatDataType::StText3}},
    {kTextBitOff, {&TFatDataType::AbText1, &TFatDataType::AbText2, &TFatDataType::AbText3}},
};

void Put(TFatDataType& row, const KindLines& k, const TextEntry& e) {
    for (int i = 0; i < 3; ++i) row.*k.line[i] = e.lines[static_cast<std::size_t>(i)];
}

}  // namespace

// LEN is the stored size plus 3, so 10 stored bytes give LEN 13 in a 14-byte answer; the checksum
// is the XOR of every byte before it, LEN and ETX included.
Bytes MakeTextAnswer(ByteSpan stored) {
    Bytes a(stored.size() + 2);
    a[0] = static_cast<std::uint8_t>(stored.size() + 3);
    a[1] = 'E';
    std::copy(stored.begin(), stored.end(), a.begin() + 2);
    a.push_back(kEtx);
    std::uint8_t cs = 0;
    for (std::uint8_t b : a) cs ^= b;
    a.push_back(cs);
    return a;
}

TextAnswerKind ClassifyTextAnswer(ByteSpan answer) {
    // Lengths 6 to 39 are a header, anything above 39 an entry.
    if (answer.size() < kTextEndAnswerBelow) return TextAnswerKind::End;
    return answer.size() > kTextHeaderAnswerMax ? TextAnswerKind::Entry : TextAnswerKind::Header;
}

TextHeader DecodeTextHeader(ByteSpan answer) {
    TextHeader h;
    const ByteSpan s = Stored(answer);
    // The layout matches what BuildTextMemoryImage writes: three text bytes, a skipped byte, the
    // format, then the count as low and high byte. Fields past the answer's end keep their
    // defaults.
    h.text = AsString(Sub(s, 0, 3));
    if (s.size() > 4) h.format = s[4];
    if (s.size() > 6) h.count = s[5] | s[6] << 8;
    return h;
}

TextEntry DecodeTextEntry(ByteSpan answer, int format) {
    // Any format outside 1 up to kTextFormatCount - 1, including kTextFormatNone, reads with
    // format 1's widths.
    const TFatInputMask& m = FatInputMask(format >= 1 && format < kTextFormatCount ? format : 1);
    const ByteSpan s = Stored(answer);
    TextEntry e;
    if (s.size() > 1) e.mode = s[1];
    // Stored byte 0 is the entry's leading 0x00 and is skipped; the fields start at byte 2, after
    // the mode.
    std::size_t at = 2;
    // Reads consecutive fields: each call returns the next `width` bytes and moves the position
    // on.
    auto next = [&](int width) {
        const ByteSpan f = Sub(s, at, static_cast<std::size_t>(width));
        at += static_cast<std::size_t>(width);
        return f;
    };
    e.group = StripLeadingZeros(AsString(next(m.LLi)));
    e.detector = StripLeadingZeros(AsString(next(m.LMe)));
    const int widths[3] = {m.LT1, m.LT2, m.LT3};
    for (std::size_t i = 0; i < 3; ++i) e.lines[i] = Line(next(widths[i]));
    return e;
}

TextListBuilder::TextListBuilder(std::vector<TFatDataType>& fat, std::vector<SysTextEntry>& sys)
    : fat_(fat), sys_(sys) {
    // If rows already share a group and detector, emplace keeps the first one, so lookups and
    // updates reach that row only.
    for (std::size_t i = 0; i < fat_.size(); ++i) index_.emplace(std::pair{fat_[i].sLinie.str(), fat_[i].sMelder.str()}, i);
}

TFatDataType* TextListBuilder::Row(const std::string& group, const std::string& detector) {
    const auto it = index_.find({group, detector});
    return it == index_.end() ? nullptr : &fat_[it->second];
}

void TextListBuilder::Add(const TextEntry& e) {
    // System entries never touch the rows; when both system bits are set, the key gets the fault
    // prefix "S ".
    if (e.mode & (kTextBitSysFault | kTextBitSysOff)) {
        TFatMsg msg;
        msg.bModus = e.mode;
        msg.sGruppe = e.group;
        msg.sMelder = e.detector;
        msg.sText1 = TrimBelow33(e.lines[0]);
        msg.sText2 = TrimBelow33(e.lines[1]);
        msg.sText3 = TrimBelow33(e.lines[2]);
        const char* key = (e.mode & kTextBitSysFault) ? "S " : "A ";
        sys_.push_back({key + e.group + " " + e.detector, msg});
        return;
    }
    // For a row that already exists, only the fault lines, or failing that the disablement lines,
    // are taken from one entry; an alarm bit alone changes nothing.
    if (TFatDataType* row = Row(e.group, e.detector)) {
        for (const KindLines& k : {kKinds[1], kKinds[2]}) {
            if (!(e.mode & k.bit)) continue;
            Put(*row, k, e);
            // A first line equal to the alarm's is stored as "the same as the alarm".
            if (row->*k.line[0] == row->AlText1) (row->*k.line[0]).clear();
            return;
        }
        return;
    }
    // An entry with none of the three kind bits for a new place is dropped without creating a row.
    if (!(e.mode & (kTextBitAlarm | kTextBitFault | kTextBitOff))) return;
    TFatDataType row;
    row.sLinie = e.group;
    row.sMelder = e.detector;
    for (const KindLines& k : kKinds)
        if (e.mode & k.bit) Put(row, k, e);
    // The index is updated before the push, using the size the new row will occupy, so a later
    // entry for the same place finds it.
    index_.emplace(std::pair{e.group, e.detector}, fat_.size());
    fat_.push_back(row);
}

}  // namespace qx::blocks
