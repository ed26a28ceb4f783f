/*
 * Encodes and decodes the fixed-layout answers of the message list ('P') and the system event list
 * ('p'), and formats their fields for display and CSV export. Decoders read fixed offsets from the
 * answer minus its last two bytes, and bytes the answer lacks give 0 or an empty field. Encoders
 * pad texts to the field widths and build the answer with MakeAnswer. The display helpers convert
 * Windows-1252 text to UTF-8, map status letters to kind names, turn event seconds into a calendar
 * time and fill an event's words into a looked-up template.
 */
#include "link/blocks/event_rows.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "model/codepage.h"

namespace qx::blocks {

namespace {
struct Field {
    std::size_t at, size;
};
// Offsets count from the start of the content: group 2..12, detector 13..15, status 16, then three
// 20-byte texts up to 76.
constexpr Field kGroup{2, 11}, kDetector{13, 3}, kText1{17, 20}, kText2{37, 20}, kText3{57, 20};
constexpr std::size_t kStatusAt = 16, kSourceAt = 77, kVexoAt = 78;
constexpr std::size_t kIndexAt = 2, kTimeAt = 3;
constexpr Field kEventText{7, 27};
constexpr std::uint8_t kCmdMessages = 'P', kCmdEvents = 'p';

// The part of the answer before ETX and CS.
ByteSpan Content(ByteSpan answer) { return answer.size() < 2 ? ByteSpan{} : answer.first(answer.size() - 2); }

std::string FieldText(ByteSpan content, Field f) { return AsString(Sub(content, f.at, f.size)); }

std::optional<std::uint8_t> ByteAt(ByteSpan content, std::size_t at) {
    if (at >= content.size()) return std::nullopt;
    return content[at];
}

// Cuts or pads with blanks to exactly n characters: "ab" with n = 4 becomes "ab  ".
std::string Padded(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, n));
    r.resize(n, ' ');
    return r;
}

std::string Utf8(std::string_view cp1252) { return Cp1252ToUtf8(DropNul(std::string(cp1252))); }

struct Kind {
    std::uint8_t letter;
    const char* text;
};
// Each status letter maps to its display text; lower-case letters are the "Ruhe" forms.
constexpr Kind kKinds[] = {
    {'@', "VorAlarm"},          {'A', "ALARM"},
    {'B', "Störung"},           {'C', "Brandfallsteuerung"},
    {'D', "Abschaltung"},       {'E', "Systemstörung"},
    {'F', "Systemabschaltung"}, {'G', "FAT Störung"},
    {'I', "Revisions Alarm"},   {'J', "Technischer Alarm"},
    {'K', "Geraete Störung "},  {'a', "Ruhe ALARM"},
    {'b', "Ruhe Störung"},      {'c', "Ruhe Brandfallsteuerung"},
    {'d', "Ruhe Abschaltung"},  {'e', "Ruhe Systemstörung"},
    {'f', "Ruhe Systemabschaltung"}, {'g', "Ruhe FAT Störung"},
    {'h', "Ruhe Revisions Alarm"},   {'i', "Ruhe Technischer Alarm"},
    {'j', "Ruhe Technischer Alarm"}, {'k', "Ruhe Geraete Störung "},
    {'p', "Ruhe RESET_MSGALL "},     {'x', "Ruhe nach send to zelvarQ "},
};

// Civil date of a day count since 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Works in 400-year eras of years that start in March, which puts the leap day at the end of
    // each year; January and February are then moved into the following year.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Splits on blanks, and runs of blanks produce no empty words: "a  b " gives "a" and "b".
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}
}  // namespace

TMessageRow DecodeMessageAnswer(ByteSpan answer) {
    const ByteSpan c = Content(answer);
    TMessageRow r;
    r.group = FieldText(c, kGroup);
    r.detector = FieldText(c, kDetector);
    r.status = ByteAt(c, kStatusAt).value_or(0);
    r.text1 = FieldText(c, kText1);
    r.text2 = FieldText(c, kText2);
    r.text3 = FieldText(c, kText3);
    r.source = ByteAt(c, kSourceAt).value_or(0);
    // The VEXO byte stays optional, so an answer that ends before byte 78 gives no status rather
    // than 0.
    r.vexoStatus = ByteAt(c, kVexoAt);
    return r;
}

Bytes EncodeMessageAnswer(const TMessageRow& row) {
    const std::string group = Padded(row.group, kGroup.size);
    // The group's first character goes to MakeAnswer separately, and its other ten characters lead
    // the data, followed by the padded detector.
    std::string rest = group.substr(1) + Padded(row.detector, kDetector.size);
    rest.push_back(static_cast<char>(row.status));
    rest += Padded(row.text1, kText1.size) + Padded(row.text2, kText2.size) + Padded(row.text3, kText3.size);
    rest.push_back(static_cast<char>(row.source));
    // The VEXO byte is written only when present, so decoding the result gives the row back.
    if (row.vexoStatus) rest.push_back(static_cast<char>(*row.vexoStatus));
    const Bytes data(rest.begin(), rest.end());
    return MakeAnswer(kCmdMessages, static_cast<std::uint8_t>(group[0]), data);
}

std::string MessageKindText(std::uint8_t letter) {
    const auto it = std::ranges::find(kKinds, letter, &Kind::letter);
    if (it != std::end(kKinds)) return it->text;
    // Unknown letters are shown between markers, as in "Unbekannt >z<".
    return "Unbekannt >" + Utf8(std::string(1, static_cast<char>(letter))) + "<";
}

std::array<std::string, 8> MessageRowColumns(const TMessageRow& row) {
    return {Utf8(row.group),
            Utf8(row.detector),
            MessageKindText(row.status),
            Utf8(row.text1),
            Utf8(row.text2),
            Utf8(row.text3),
            std::to_string(row.source),
            row.vexoStatus ? fmt::format("{:02X}", *row.vexoStatus) : std::string()};
}

TSysEventRow DecodeSysEventAnswer(ByteSpan answer) {
    const ByteSpan c = Content(answer);
    TSysEventRow r;
    r.index = ByteAt(c, kIndexAt).value_or(0);
    // Four bytes, high byte first: 00 00 01 00 gives 256, and missing bytes count as 0.
    for (std::size_t i = 0; i < 4; ++i) r.time = r.time << 8 | ByteAt(c, kTimeAt + i).value_or(0);
    r.text = FieldText(c, kEventText);
    return r;
}

Bytes EncodeSysEventAnswer(const TSysEventRow& row) {
    const std::string text = Padded(row.text, kEventText.size);
    // Sized up front: growing it byte by byte trips a false g++ 12 overflow warning at -O3.
    Bytes data(4 + text.size());
    // Written high byte first, the same order DecodeSysEventAnswer reads.
    for (std::size_t i = 0; i < 4; ++i) data[i] = static_cast<std::uint8_t>(row.time >> (24 - 8 * i));
    std::copy(text.begin(), text.end(), data.begin() + 4);
    return MakeAnswer(kCmdEvents, row.index, data);
}

std::string EventTimeText(std::uint32_t s) {
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(s / 86400, y, m, d);
    const std::uint32_t t = s % 86400;
    // A remainder t = 3661 gives 01:01:01; the text always ends with a blank.
    return fmt::format("{:04d}.{:02d}.{:02d} {:02d}:{:02d}:{:02d} ", y, m, d, t / 3600, t / 60 % 60, t % 60);
}

std::string EventText(std::string_view raw, const EventTextLookup& lookup) {
    const std::string text = Utf8(raw);
    const std::vector<std::string_view> words = Words(text);
    // Without a lookup or with empty text, or when the first word is unknown, the text comes back
    // unchanged.
    const std::optional<std::string> known = (!words.empty() && lookup) ? lookup(words[0]) : std::nullopt;
    if (!known) return text;
    std::string out(words[0]);
    out.push_back(' ');
    std::size_t next = 1;
    const std::string& t = *known;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.compare(i, 2, "%s") == 0) {
            if (next < words.size()) out += words[next++];
            ++i;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

std::array<std::string, 3> SysEventColumns(const TSysEventRow& row, const EventTextLookup& lookup) {
    return {EventTimeText(row.time), EventText(row.text, lookup), fmt::format("{:02d}", row.index)};
}

std::string CsvField(std::string_view f) {
    // A field that starts with = + - or @ is quoted with a leading apostrophe so spreadsheets read
    // it as text, making "=1" become "'=1" inside quotes. Fields holding ; " CR or LF are quoted
    // with inner quotes doubled, so a"b becomes "a""b".
    const bool formula = !f.empty() && std::string_view("=+-@").find(f.front()) != std::string_view::npos;
    if (!formula && f.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(f);
    std::string out = formula ? "\"'" : "\"";
    for (char c : f) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace qx::blocks
