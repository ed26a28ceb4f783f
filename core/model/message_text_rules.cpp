/*
 * Implements the message text list rules declared in the header. Texts() is the one place that
 * maps a view to a record's three text fields, and every reader and writer goes through it. Fault
 * and disablement texts fall back to defaults, while alarm texts are shown as stored. CountTexts
 * reuses AdjustCounters against an empty record, so a full count and an incremental update always
 * agree. The sort, lookup and duplicate marks share GroupDetectorKey, and FindRow and
 * DuplicateMarks expect the order SortRows leaves.
 */
#include "model/message_text_rules.h"

#include <algorithm>

#include "model/codepage.h"
#include "model/conversions.h"

namespace qx {

namespace {

// Lines per view; ValidLine bounds every line index by it.
constexpr int kLines = 3;
// Inclusive upper bound of DetectorValid.
constexpr std::int64_t kDetectorMax = 255;
constexpr std::size_t kJoinedText2Width = 20;

// The three texts of a view, by line.
std::array<str40*, kLines> Texts(TFatDataType& r, TGridView view) {
    switch (view) {
        case gsStoer: return {&r.StText1, &r.StText2, &r.StText3};
        case gsAbschalt: return {&r.AbText1, &r.AbText2, &r.AbText3};
        default: return {&r.AlText1, &r.AlText2, &r.AlText3};
    }
}

// Reuses the non-const switch. The pointers come back as const, so nothing is written through
// them.
std::array<const str40*, kLines> Texts(const TFatDataType& r, TGridView view) {
    auto t = Texts(const_cast<TFatDataType&>(r), view);
    return {t[0], t[1], t[2]};
}

std::string_view DefaultText(const TFatDataType& r, TGridView view, int line) {
    if (line == 0) return view == gsStoer ? kDefaultFaultText1 : kDefaultDisableText1;
    return line == 1 ? r.AlText2.view() : r.AlText3.view();
}

bool ValidLine(int line) { return line >= 0 && line < kLines; }

// A whole number once blanks are gone; nullopt for anything else.
std::optional<std::int64_t> NumberWithoutBlanks(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    const auto v = ParseInteger(s);
    if (!v) return std::nullopt;
    return *v;
}

std::string TrimTrailing(std::string_view s) { return std::string(StripTrailingBlanks(s)); }

}  // namespace

bool IsText3Format(int cTxtformat) { return cTxtformat == 3 || cTxtformat == 4 || cTxtformat == 6; }

str40 ViewText(const TFatDataType& r, TGridView view, int line) {
    // An invalid line yields an empty text rather than an out-of-range access.
    if (!ValidLine(line)) return {};
    const str40& own = *Texts(r, view)[static_cast<std::size_t>(line)];
    if (view == gsAlarm) return own;
    return TextOrDefault(DefaultText(r, view, line), own.view());
}

str40 OwnText(const TFatDataType& r, TGridView view, int line) {
    return ValidLine(line) ? *Texts(r, view)[static_cast<std::size_t>(line)] : str40();
}

void StoreViewText(TFatDataType& r, TGridView view, int line, std::string_view text) {
    if (!ValidLine(line)) return;
    str40& target = *Texts(r, view)[static_cast<std::size_t>(line)];
    if (view == gsAlarm)
        target = text;
    else
        target = StoreUnlessDefault(DefaultText(r, view, line), text);
}

void DropDefaultTexts(TFatDataType& r) {
    for (TGridView view : {gsStoer, gsAbschalt})
        for (int line = 0; line < kLines; ++line)
            StoreViewText(r, view, line, OwnText(r, view, line).str());
}

bool HasOwnText(const TFatDataType& r, TGridView view, bool isText3) {
    if (view == gsAlarm) return false;
    const auto t = Texts(r, view);
    return !t[0]->empty() || !t[1]->empty() || (isText3 && !t[2]->empty());
}

bool WrittenEntry(const TFatDataType& r, TGridView view) {
    const auto t = Texts(r, view);
    return !t[0]->empty() || !t[1]->empty();
}

int TextCapacity(const TMsgConfData& m) {
    // A MaxMsg of 0 means none was announced. A cTxtformat of 0 is treated as format 1.
    return m.MaxMsg ? m.MaxMsg : MaxMsgOfFormat(std::max<int>(m.cTxtformat, 1));
}

TextCounters CountTexts(const std::vector<TFatDataType>& rows, bool isText3) {
    TextCounters c;
    c.rows = static_cast<int>(rows.size());
    // An empty record has no texts, so each row adds exactly its own counts.
    for (const auto& r : rows) AdjustCounters(c, TFatDataType{}, r, isText3);
    return c;
}

void AdjustCounters(TextCounters& c, const TFatDataType& before, const TFatDataType& after, bool isText3) {
    c.ownFault += int(HasOwnText(after, gsStoer, isText3)) - int(HasOwnText(before, gsStoer, isText3));
    c.ownDisable += int(HasOwnText(after, gsAbschalt, isText3)) - int(HasOwnText(before, gsAbschalt, isText3));
    // entries is indexed by the TGridView value 0..2.
    for (TGridView v : {gsAlarm, gsStoer, gsAbschalt})
        c.entries[v] += int(WrittenEntry(after, v)) - int(WrittenEntry(before, v));
}

void ReplaceOwnTexts(std::vector<TFatDataType>& rows, TGridView view) {
    if (view == gsAlarm) return;
    for (auto& r : rows) {
        const auto t = Texts(r, view);
        t[0]->clear();
        t[1]->clear();
    }
}

void SortRows(std::vector<TFatDataType>& rows) {
    // Keys are computed once: a 15 550-row list is sorted while the user waits.
    std::vector<std::pair<std::int64_t, std::size_t>> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = {GroupDetectorKey(rows[i].sLinie, rows[i].sMelder), i};
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TFatDataType> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keys) sorted.push_back(rows[k.second]);
    rows = std::move(sorted);
}

// rows must be sorted by key. lower_bound finds the first of equal keys, so with duplicates the
// first one is returned.
int FindRow(const std::vector<TFatDataType>& rows, std::int64_t key) {
    const auto it = std::lower_bound(rows.begin(), rows.end(), key, [](const TFatDataType& r, std::int64_t k) {
        return GroupDetectorKey(r.sLinie, r.sMelder) < k;
    });
    if (it == rows.end() || GroupDetectorKey(it->sLinie, it->sMelder) != key) return -1;
    return static_cast<int>(it - rows.begin());
}

std::vector<bool> DuplicateMarks(const std::vector<TFatDataType>& sortedRows) {
    std::vector<bool> marks(sortedRows.size(), false);
    // The i > 0 test keeps the first row unmarked even when its key equals this initial 0. Keys 5,
    // 5, 5 give false, true, true.
    std::int64_t above = 0;
    for (std::size_t i = 0; i < sortedRows.size(); ++i) {
        const std::int64_t key = GroupDetectorKey(sortedRows[i].sLinie, sortedRows[i].sMelder);
        marks[i] = i > 0 && key == above;
        above = key;
    }
    return marks;
}

// Traces: group "3" with detector "7" gives {"3", "8"}, keeping the group text as typed. Detector
// 99 or more gives {"4", "1"}. Detector 0, a negative or an unreadable one gives {"4", "0"}. An
// unreadable group counts as 0, so the next group is "1".
GroupDetector NextNumber(std::string_view group, std::string_view detector) {
    const auto g = NumberWithoutBlanks(group);
    const auto d = NumberWithoutBlanks(detector);
    const std::string nextGroup = std::to_string(g ? *g + 1 : 1);
    if (!d || *d == 0) return {nextGroup, "0"};
    if (*d >= 99) return {nextGroup, "1"};
    if (*d < 0) return {nextGroup, "0"};
    return {std::string(group), std::to_string(*d + 1)};
}

bool GroupValid(std::string_view group) {
    const auto g = NumberWithoutBlanks(group);
    // Only a lower bound: any positive whole number passes.
    return g && *g > 0;
}

bool DetectorValid(std::string_view detector) {
    const auto d = NumberWithoutBlanks(detector);
    return d && *d >= 0 && *d <= kDetectorMax;
}

std::optional<InputField> CheckGroupDetector(std::string_view group, std::string_view detector) {
    // Group is checked first, so when both fail only Group is reported.
    if (!GroupValid(group)) return InputField::Group;
    if (!DetectorValid(detector)) return InputField::Detector;
    return std::nullopt;
}

const Text& InputErrorText(InputField field) {
    return field == InputField::Group ? kGroupMustBePositive : kDetectorOutOfRange;
}

bool RefusedInNumberCell(char32_t c) {
    // ASCII letters, then the listed characters. Digits, blank and anything not listed pass.
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    static constexpr std::u32string_view kRefused = U"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF!\"#$&-.:@\\^_";
    return kRefused.find(c) != std::u32string_view::npos;
}

bool AcceptedInNumberField(char32_t c, InputField field, bool freeText) {
    // No minus sign is taken, so a negative number cannot be typed in these fields.
    if ((c >= U'0' && c <= U'9') || c == U'\b') return true;
    return c == U' ' && field == InputField::Group && freeText;
}

int ColumnWidth(int column, const TFatInputMask& mask) {
    switch (column) {
        case 0: return mask.LLi;
        case 1: return mask.LMe;
        case 2: return mask.LT1;
        case 3: return mask.LT2;
        case 4: return mask.LT3;
        default: return 0;
    }
}

std::string JoinTexts(std::string_view t1, std::string_view t2, std::string_view t3, const TFatInputMask& mask,
                      bool isText3) {
    // Text 1 is padded, then cut to LT1, so a longer t1 loses its tail. With LT1 = 10, "Fire"
    // becomes "Fire" followed by 6 blanks.
    std::string line = BlankPad(t1, static_cast<std::size_t>(mask.LT1));
    line.resize(static_cast<std::size_t>(mask.LT1));
    if (!isText3) return line + std::string(t2);
    return line + BlankPad(t2, kJoinedText2Width) + std::string(t3);
}

int JoinedMaxLength(const TFatInputMask& mask, bool isText3) {
    return mask.LT1 + mask.LT2 + (isText3 ? mask.LT3 : 0);
}

// The line is sliced at LT1 and LT1 + LT2. With LT1 10 and LT2 20, a 15-character line gives text
// 2 as characters 10-14 and an empty text 3. Text 1 goes through TrimText; texts 2 and 3 lose only
// trailing blanks.
std::array<std::string, 3> SplitJoined(std::string_view line, const TFatInputMask& mask) {
    const auto part = [&](std::size_t from, std::size_t n) {
        // A start past the end gives an empty part; substr clamps the length.
        return from < line.size() ? line.substr(from, n) : std::string_view();
    };
    const auto lt1 = static_cast<std::size_t>(mask.LT1), lt2 = static_cast<std::size_t>(mask.LT2);
    return {std::string(TrimText(part(0, lt1))), TrimTrailing(part(lt1, lt2)),
            TrimTrailing(part(lt1 + lt2, std::string_view::npos))};
}

namespace {

struct GroupAlign {
    const char* chars;  // characters 1-5 of the format
    int digits;         // 0: blanks only
};
// Index 0 aligns left. Index 1 is all blanks and aligns right. Indexes 2..5 hold digits - 1 zeros,
// which ReadDisplayFormat counts back.
constexpr GroupAlign kGroupAlign[kGroupAlignCount] = {
    {"#    ", 0}, {"     ", 0}, {"   0 ", 2}, {"  00 ", 3}, {" 000 ", 4}, {"0000 ", 5},
};
// Index 0 aligns left, 1 aligns right, and 2 pads with "0"; ReadDisplayFormat reads character 7 to
// match.
constexpr const char* kDetectorAlign[kDetectorAlignCount] = {"# ", "  ", "0 "};
constexpr std::size_t kFormatLength = 8;
constexpr std::size_t kGroupPlaces = 5;
constexpr std::size_t kDetectorPlaces = 2;
constexpr std::size_t kSampleText1Width = 11;
constexpr Text kSampleLine1{"Text 1", "Text Line 1"};
constexpr Text kSampleLine2{"Text Zeile 2", "Text Line 2"};

// An empty separator becomes "/", and a longer one is cut to its first character.
std::string SeparatorOrSlash(std::string_view s) { return s.empty() ? std::string("/") : std::string(s.substr(0, 1)); }

}  // namespace

DisplayFormatChoice ReadDisplayFormat(std::string_view format) {
    // Padding to 8 makes indexes 5 and 6 exist. "STANDARD" reads as group 1, detector 0, separator
    // "/". "  00 -0 " reads as group 3, separator "-", detector 2.
    std::string f = format == "STANDARD" ? std::string(kStandardDisplayFormat) : BlankPad(format, kFormatLength);
    DisplayFormatChoice c;
    c.group = f[0] == '#' ? 0 : 1 + static_cast<int>(std::count(f.begin(), f.begin() + 4, '0'));
    c.detector = f[6] == ' ' ? 1 : f[6] == '0' ? 2 : 0;
    c.separator = f.substr(5, 1);
    return c;
}

std::string BuildDisplayFormat(const DisplayFormatChoice& choice) {
    // Out-of-range choices are clamped. The result is 5 + 1 + 2 = 8 characters: group 3, "-" and
    // detector 2 give "  00 -0 ", which ReadDisplayFormat reads back as the same choice.
    const int g = std::clamp(choice.group, 0, kGroupAlignCount - 1);
    const int d = std::clamp(choice.detector, 0, kDetectorAlignCount - 1);
    return kGroupAlign[g].chars + SeparatorOrSlash(choice.separator) + kDetectorAlign[d];
}

std::string DisplayFormatSample(const DisplayFormatChoice& choice, std::string_view group,
                                std::string_view detector, Lang lang) {
    const int g = std::clamp(choice.group, 0, kGroupAlignCount - 1);
    std::string groupText;
    if (g == 0)
        groupText = BlankPad(group, kGroupPlaces);
    else
        groupText = BlankPadLeft(ZeroPad(group, static_cast<std::size_t>(kGroupAlign[g].digits)), kGroupPlaces);
    // choice.detector is not clamped here, so any value other than 0 or 1 zero-pads.
    std::string detectorText = choice.detector == 0   ? BlankPad(detector, kDetectorPlaces)
                               : choice.detector == 1 ? BlankPadLeft(detector, kDetectorPlaces)
                                                      : ZeroPad(detector, kDetectorPlaces);
    // The sample texts are converted to Windows-1252 to match the group and detector bytes.
    return groupText + SeparatorOrSlash(choice.separator) + detectorText + " " +
           BlankPad(Utf8ToCp1252(kSampleLine1.in(lang)), kSampleText1Width) + Utf8ToCp1252(kSampleLine2.in(lang));
}

}  // namespace qx
