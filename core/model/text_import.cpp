/*
 * Turns the bytes of an import file into message rows and merges those rows into a device's
 * message list. ReadImportFile loads the whole file and hands it to ReadImportBytes.
 * ReadImportBytes runs the reader of the chosen source against an ImportSink that is bounded by
 * the options' row limit and filtered by AcceptableImportRow, then turns the sink's refused count
 * and full flag into warnings. The reader forms without a sink use a default sink, which has no
 * filter and the kMaxImportRows limit. addImportMsg then appends the preview rows with a new
 * group/detector key while there is room, and reports duplicates, rows without room and the number
 * taken.
 */
#include "model/text_import.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "model/codepage.h"
#include "model/conversions.h"
#include "model/message_text_rules.h"

namespace qx {

namespace {

// NextField cuts a field that ends at a delimiter to this many characters; the last field of a
// line is not cut here.
constexpr std::size_t kFieldMax = 40;

constexpr Text kErr4901NotFound{"ERR4901 Datei %s nicht gefunden\r\nBitte wählen Sie eine vorhandene Datei.",
                                "ERR4901 File %s not found\r\nPlease choose an existing file."};
constexpr Text kErr4902Unreadable{
    "ERR4902 Datei %s kann nicht gelesen werden\r\nBitte prüfen Sie, ob es eine Datei ist und ob Sie sie lesen dürfen.",
    "ERR4902 File %s cannot be read\r\nPlease check that it is a file and that you may read it."};
constexpr Text kDuplicates{"ACHTUNG  %d Texte sind doppelt \r\nSie wurden nicht eingefügt",
                           "WARNING  %d texts are duplicates \r\nThey were not inserted"};
constexpr Text kImported{"%d Texte wurden importiert ", "%d texts were imported "};
constexpr Text kWrn9316Refused{
    "WRN9316 %d Zeilen der Datei wurden nicht übernommen: Linie oder Melder ist keine gültige Zahl (Linie größer 0, "
    "Melder 0 bis 255) oder ein Text enthält Steuerzeichen. Die erste: Linie \"%s\", Melder \"%s\".\r\nQuelle, "
    "Trennzeichen und Startzeile prüfen.",
    "WRN9316 %d rows of the file were not taken: the group or detector is no valid number (group above 0, detector 0 "
    "to 255) or a text holds control characters. The first: group \"%s\", detector \"%s\".\r\nCheck the source, "
    "the separator and the start row."};
constexpr Text kWrn9317Full{
    "WRN9317 Die Datei hält mehr Texte, als das Gerät fasst: gelesen wurden die ersten %d, der Rest nicht.\r\nDie "
    "Datei aufteilen oder prüfen, ob Quelle und Trennzeichen stimmen.",
    "WRN9317 The file holds more texts than the device can take: the first %d were read, the rest was not.\r\n"
    "Split the file or check that the source and the separator are right."};
constexpr Text kWrn9318NoRoom{
    "WRN9318 %d Texte wurden nicht eingefügt: das Gerät fasst höchstens %d Texte.\r\nNicht benötigte Texte löschen "
    "oder ein Textformat mit mehr Platz wählen.",
    "WRN9318 %d texts were not inserted: the device holds at most %d texts.\r\nDelete texts that are not needed or "
    "choose a text format with more room."};

// The order must follow the ImportSource values 1 to 5, because InfoOf indexes this array by value
// minus 1. Only Text takes separator and start row, only Esser takes the Esser options, and the
// other three are read as soon as the wizard opens.
constexpr std::array<ImportSourceInfo, kImportSourceCount> kSources{{
    {ImportSource::Tabcon, "Tabcon", "tabcon", "*.tkd", false, false, true},
    {ImportSource::Text, "Textdateien", "text", "*.txt *.csv", true, false, false},
    {ImportSource::Algorex, "Algorex", "algorex", "*.cfg", false, false, true},
    {ImportSource::Esser, "Esser", "esser", "*.txt *.csv", false, true, false},
    {ImportSource::Daitem, "Daitem", "daitem", "*.txt *.csv", false, false, true},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only C0 control bytes and DEL count; because of the unsigned cast, bytes 0x80 and above
// (Windows-1252 letters) pass.
bool HasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
}

// The sink here has no accept filter and the default limit, so rows the editor would refuse are
// kept and no WRN9316 or WRN9317 is shown.
template <class Read>
ImportRows Collected(Read&& read) {
    ImportSink sink;
    read(sink);
    return std::move(sink.rows);
}

}  // namespace

// A refused row returns true so reading goes on; only the first refused row is kept for the
// message, and later ones are only counted. Refusal is checked before the limit, so refused rows
// never use up room and never mark the sink full.
bool ImportSink::Add(const TFatDataType& row) {
    if (accept_ && !accept_(row)) {
        if (refused++ == 0) firstRefused = row;
        return true;
    }
    // Fullness shows only on the row after the limit: with limit 2 the third accepted row sets
    // full and stops the reader, while a file with exactly two rows never sets full.
    if (rows.size() >= limit_) {
        full = true;
        return false;
    }
    rows.push_back(row);
    return true;
}

bool AcceptableImportRow(const TFatDataType& r) {
    // Any truthy result of CheckGroupDetector refuses the row; the three texts are checked only
    // once group and detector have passed.
    if (CheckGroupDetector(r.sLinie.view(), r.sMelder.view())) return false;
    return !HasControl(r.AlText1.view()) && !HasControl(r.AlText2.view()) && !HasControl(r.AlText3.view());
}

ImportRows ReadTabcon(std::string_view bytes) {
    return Collected([&](ImportSink& s) { ReadTabcon(bytes, s); });
}
ImportRows ReadTextFile(std::string_view bytes, char delimiter, std::int32_t firstRow) {
    return Collected([&](ImportSink& s) { ReadTextFile(bytes, delimiter, firstRow, s); });
}
ImportRows ReadAlgorex(std::string_view bytes, UserDialogs& dialogs, Lang lang) {
    return Collected([&](ImportSink& s) { ReadAlgorex(bytes, dialogs, lang, s); });
}
ImportRows ReadEsser(std::string_view bytes, const TextImportOptions& options) {
    return Collected([&](ImportSink& s) { ReadEsser(bytes, options, s); });
}
ImportRows ReadDaitem(std::string_view bytes) {
    return Collected([&](ImportSink& s) { ReadDaitem(bytes, s); });
}

const std::array<ImportSourceInfo, kImportSourceCount>& ImportSources() { return kSources; }

const ImportSourceInfo& InfoOf(ImportSource kind) {
    // A value outside 1 to 5 falls back to index 0 (Tabcon), so at() never throws here.
    const int i = static_cast<int>(kind) - 1;
    return kSources.at(static_cast<std::size_t>(i >= 0 && i < kImportSourceCount ? i : 0));
}

// Example with ',': "12,3,Fire" gives "12" and leaves "3,Fire"; a following call on "Fire" returns
// it whole and empties the line. A 50-character field before a comma comes back as 40 characters,
// but all 51 characters are removed.
std::string NextField(std::string& line, char delimiter) {
    const auto at = line.find(delimiter);
    if (at == std::string::npos) return std::exchange(line, {});
    std::string field = line.substr(0, std::min(at, kFieldMax));
    line.erase(0, at + 1);
    return field;
}

// Example: "Gruppe 12  Element 3" gives "12" and leaves "Element 3". Text with no digit gives an
// empty string and empties `text`.
std::string NextNumber(std::string& text) {
    std::size_t from = 0;
    while (from < text.size() && !IsDigit(text[from])) ++from;
    std::size_t to = from;
    while (to < text.size() && IsDigit(text[to])) ++to;
    std::string digits = text.substr(from, to - from);
    while (to < text.size() && text[to] == ' ') ++to;
    text.erase(0, to);
    return digits;
}

std::size_t ImportCapacity(const TDeviceData& device) {
    const std::size_t formatMax = MaxMsgOfFormat(device.cfg.msgConf.cTxtformat);
    // A text format for which MaxMsgOfFormat gives 0 falls back to kMaxImportRows.
    return formatMax > 0 ? formatMax : kMaxImportRows;
}

ImportRows ReadImportBytes(ImportSource kind, std::string_view bytes, const TextImportOptions& options,
                           UserDialogs& dialogs, Lang lang) {
    ImportSink sink(options.maxRows, AcceptableImportRow);
    switch (kind) {
        case ImportSource::Tabcon: ReadTabcon(bytes, sink); break;
        case ImportSource::Text: ReadTextFile(bytes, options.delimiter, options.FirstRow, sink); break;
        case ImportSource::Algorex: ReadAlgorex(bytes, dialogs, lang, sink); break;
        case ImportSource::Esser: ReadEsser(bytes, options, sink); break;
        case ImportSource::Daitem: ReadDaitem(bytes, sink); break;
    }
    // Both values of the first refused row are converted from Windows-1252 for the message; the
    // count covers every refused row.
    if (sink.firstRefused)
        dialogs.Warning(Fmt(kWrn9316Refused, lang, sink.refused, Cp1252ToUtf8(sink.firstRefused->sLinie.view()),
                            Cp1252ToUtf8(sink.firstRefused->sMelder.view())));
    // When full is set, the row count equals the limit, so the message names the limit.
    if (sink.full) dialogs.Warning(Fmt(kWrn9317Full, lang, static_cast<int>(sink.rows.size())));
    return std::move(sink.rows);
}

ImportRows ReadImportFile(ImportSource kind, const std::string& path, const TextImportOptions& options,
                          UserDialogs& dialogs, Lang lang) {
    // The error_code overloads keep filesystem failures from throwing; a failing exists() is
    // reported as a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        dialogs.Error(Fmt(kErr4901NotFound, lang, path));
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    // Opening can succeed on a directory, so is_directory is checked as well.
    if (!in || std::filesystem::is_directory(path, ec)) {
        dialogs.Error(Fmt(kErr4902Unreadable, lang, path));
        return {};
    }
    // The whole file is read into memory; the row limit bounds only the rows, not the bytes read.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadImportBytes(kind, bytes, options, dialogs, lang);
}

std::string NoRoomText(int count, std::size_t capacity, Lang lang) {
    return Fmt(kWrn9318NoRoom, lang, count, static_cast<int>(capacity));
}

ImportCounts addImportMsg(std::vector<TFatDataType>& myMsgList, const ImportRows& preview, UserDialogs& dialogs,
                          Lang lang, std::size_t capacity) {
    // Seeding the keys from the list makes preview rows that match existing texts duplicates.
    // Inserting each preview key also catches repeats inside the preview, where the first
    // occurrence wins.
    std::unordered_set<std::int64_t> keys;
    keys.reserve(myMsgList.size() + preview.size());
    for (const auto& r : myMsgList) keys.insert(GroupDetectorKey(r.sLinie, r.sMelder));
    static constexpr Text kDuplicateRow{"Linie %s / Melder %s", "Group %s / detector %s"};
    ImportCounts n;
    std::string which;  // the duplicates by group and detector, for the message's details
    for (const auto& p : preview) {
        // The duplicate test comes before the room test, so a repeated row counts as a duplicate
        // even when the list is full.
        if (!keys.insert(GroupDetectorKey(p.sLinie, p.sMelder)).second) {
            ++n.duplicates;
            which += Fmt(kDuplicateRow, lang, Cp1252ToUtf8(p.sLinie.view()), Cp1252ToUtf8(p.sMelder.view())) + "\n";
            continue;
        }
        // The key of a row without room is already inserted, so a later repeat of it counts as a
        // duplicate. Example: capacity 3, a list of 2 and three new rows give 1 imported and 2
        // without room.
        if (myMsgList.size() >= capacity) {
            ++n.noRoom;
            continue;
        }
        // Only the five imported values are copied; the other fields of the new record keep their
        // defaults.
        TFatDataType r;
        r.sLinie = p.sLinie;
        r.sMelder = p.sMelder;
        r.AlText1 = p.AlText1;
        r.AlText2 = p.AlText2;
        r.AlText3 = p.AlText3;
        myMsgList.push_back(r);
        ++n.imported;
    }
    // The user sees the duplicates first, then the rows without room, then the count taken; a
    // count of zero shows nothing.
    if (n.duplicates > 0) dialogs.Warning(WithDetails(Fmt(kDuplicates, lang, n.duplicates), which));
    if (n.noRoom > 0) dialogs.Warning(NoRoomText(n.noRoom, capacity, lang));
    if (n.imported > 0) dialogs.Info(Fmt(kImported, lang, n.imported));
    return n;
}

}  // namespace qx
