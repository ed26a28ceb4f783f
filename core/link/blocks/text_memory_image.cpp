/*
 * Builds the byte image that a text write sends to the device and the report of what did not fit.
 * The rows' format is first mapped to the wire format for the firmware's detector digits. Entries
 * are then written kind by kind: every alarm entry, then every fault and every disablement entry.
 * Each entry has fixed widths, so capacity and losses can be checked entry by entry. The header's
 * count is known only at the end, so a placeholder header is written first and overwritten last.
 */
#include "link/blocks/text_memory_image.h"

#include <string>

#include "model/message_text_rules.h"

namespace qx::blocks {

namespace {

constexpr std::string_view kBuildWith3Digits = "240126.0000";

// Pairs each kind's mode byte with its three line members; the index is a TextKind.
struct KindRule {
    std::uint8_t mode;
    str40 TFatDataType::*line[3];
};
constexpr KindRule kKinds[kTextKinds] = {
    {kTextModeAlarm, {&TFatDataType::AlText1, &TFatDataType::AlText2, &TFatDataType::AlText3}},
    {kTextModeFault, {&TFatDataType::StText1, &TFatDataType::StText2, &TFatDataType::StText3}},
    {kTextModeOff, {&TFatDataType::AbText1, &TFatDataType::AbText2, &TFatDataType::AbText3}},
};

bool HasEntry(const TFatDataType& row, int kind) { return WrittenEntry(row, static_cast<TGridView>(kind)); }

// An empty fault or disablement line is the alarm's line.
std::string_view LineOf(const TFatDataType& row, int kind, int i) {
    const str40& own = row.*kKinds[kind].line[i];
    return own.empty() ? (row.*kKinds[kAlarmTexts].line[i]).view() : own.view();
}

// Left-aligned in `width`, blank-padded; true when it had to be cut.
bool PutLine(Bytes& out, std::string_view text, int width) {
    // Text after a NUL is ignored. A 25-character line in width 20 keeps its first 20 characters
    // and reports a cut; a 5-character line gets 15 blanks.
    text = UpToNul(text);
    const std::size_t w = static_cast<std::size_t>(width);
    const bool cut = text.size() > w;
    text = text.substr(0, w);
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), w - text.size(), ' ');
    return cut;
}

void PutNumber(Bytes& out, std::string_view number, int width) {
    // ZeroPad output longer than the width is cut to the width, so each number takes exactly
    // `width` bytes and later fields stay in place.
    const std::string s = ZeroPad(UpToNul(number), static_cast<std::size_t>(width)).substr(0, width);
    out.insert(out.end(), s.begin(), s.end());
}

void PutHeader(Bytes& out, int format, int count) {
    const std::uint8_t lo = static_cast<std::uint8_t>(count & 0xFF), hi = static_cast<std::uint8_t>(count >> 8);
    // Three text bytes, 0x00, format, count low and high byte, seven 'x' and 0x00: 15 bytes,
    // matching kTextHeaderSize and DecodeTextHeader's layout.
    out = {'T', 'X', 'T', 0x00, static_cast<std::uint8_t>(format), lo, hi, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 0x00};
}

}  // namespace

void TextLineLosses::Add(std::string_view group, std::string_view detector) {
    ++lines;
    std::string place = std::string(UpToNul(group)) + "/" + std::string(UpToNul(detector));
    // Rows are counted by changes of place: repeated lines of the same group/detector in a row
    // count as one row, and places keeps only the first kPlacesKept of them.
    if (place == last) return;
    ++rows;
    if (places.size() < kPlacesKept) places.push_back(place);
    last = std::move(place);
}

// The stamps are compared as strings, character by character, so an equal stamp gives tMdFormat2.
TMdFormat MdFormatOfBuild(std::string_view build) { return build > kBuildWith3Digits ? tMdFormat3 : tMdFormat2; }

int WireTextFormat(int cTxtformat, TMdFormat md) {
    // An out-of-range format becomes 1, so format 0 with tMdFormat3 is sent as 5.
    int f = cTxtformat >= 1 && cTxtformat < kTextFormatCount ? cTxtformat : 1;
    // 1 <-> 5 and 3 <-> 6: the same layout with 2 or 3 detector digits.
    if (md == tMdFormat3 && (f == 1 || f == 3)) f = f == 1 ? 5 : 6;
    if (md == tMdFormat2 && (f == 5 || f == 6)) f = f == 5 ? 1 : 3;
    return f;
}

std::size_t TextEntrySize(int format) {
    const TFatInputMask& m = FatInputMask(format);
    return static_cast<std::size_t>(2 + m.LLi + m.LMe + m.LT1 + m.LT2 + m.LT3);
}

std::array<int, kTextKinds> CountTextEntries(const std::vector<TFatDataType>& rows) {
    std::array<int, kTextKinds> n{};
    for (const auto& row : rows)
        for (int k = 0; k < kTextKinds; ++k) n[k] += HasEntry(row, k) ? 1 : 0;
    return n;
}

TextImage BuildTextMemoryImage(const std::vector<TFatDataType>& rows, int cTxtformat, TMdFormat md,
                               std::size_t capacity) {
    TextImage img;
    img.format = WireTextFormat(cTxtformat, md);
    const TFatInputMask& m = FatInputMask(img.format);
    // A 2-digit detector width can't hold a 3-character detector; the image then stays empty and
    // only format and the flag are set.
    if (m.LMe == 2) {
        for (const auto& row : rows)
            if (UpToNul(row.sMelder.view()).size() >= 3) {
                img.threeDigitDetector = true;
                return img;
            }
    }
    // Placeholder header with count 0; the real count is copied over it at the end.
    PutHeader(img.bytes, img.format, 0);
    const std::size_t entrySize = TextEntrySize(img.format);
    // Capacity of two bytes or less leaves no room, and every entry is then skipped.
    const std::size_t room = capacity > sizeof kTextEnd ? capacity - sizeof kTextEnd : 0;
    const int widths[3] = {m.LT1, m.LT2, m.LT3};
    img.bytes.reserve(std::min(room, kTextHeaderSize + rows.size() * entrySize));
    for (int kind = 0; kind < kTextKinds; ++kind) {
        for (const auto& row : rows) {
            if (!HasEntry(row, kind)) continue;
            // Every entry in one format has the same size, so once one is skipped, all entries
            // after it are skipped too.
            if (img.bytes.size() + entrySize > room) {
                ++img.skipped;
                continue;
            }
            img.bytes.push_back(0x00);
            img.bytes.push_back(kKinds[kind].mode);
            PutNumber(img.bytes, row.sLinie.view(), m.LLi);
            PutNumber(img.bytes, row.sMelder.view(), m.LMe);
            for (int i = 0; i < 3; ++i) {
                // A line counts once: an entry that repeats the alarm's line does not count it again.
                const bool own = !UpToNul((row.*kKinds[kind].line[i]).view()).empty();
                // A width of 0 means the format has no such line; only a line of the row's own
                // counts as dropped.
                if (widths[i] == 0) {
                    if (own) img.droppedLines.Add(row.sLinie.view(), row.sMelder.view());
                } else if (PutLine(img.bytes, LineOf(row, kind, i), widths[i])) {
                    // cut marks the kind even when the cut line comes from the alarm's line;
                    // cutLines counts only the row's own lines.
                    img.cut[kind] = true;
                    if (own) img.cutLines.Add(row.sLinie.view(), row.sMelder.view());
                }
            }
            ++img.count[kind];
        }
    }
    const int total = img.count[0] + img.count[1] + img.count[2];
    Bytes header;
    PutHeader(header, img.format, total);
    // bytes always starts with the 15-byte placeholder, so the final header fits over it.
    std::copy(header.begin(), header.end(), img.bytes.begin());
    return img;
}

}  // namespace qx::blocks
