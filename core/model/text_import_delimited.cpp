// Readers of files whose fields are separated by a character.
#include "model/conversions.h"
#include "model/text_import.h"
#include "model/text_import_lines.h"

namespace qx {

using import_detail::ForEachLine;
using import_detail::Row;

namespace {

constexpr std::size_t kEsserT3Width = 10;
constexpr std::size_t kEsserIdMax = 3;
constexpr const char* kEsserNoDetector = "64";
constexpr char kEsserDelimiter = ';';

std::string Trimmed(const std::string& s) { return std::string(TrimText(s)); }

// Points 10000 to 19999 are always taken, and 30000 to 39999 only with control lines; a number
// that does not parse is never taken.
bool EsserPointTaken(const std::string& number, bool controlLines) {
    const auto n = ParseInteger(number);
    if (!n) return false;
    return (*n >= 10000 && *n <= 19999) || (controlLines && *n >= 30000 && *n <= 39999);
}

// Words fill text 1 up to 10 characters (joining blanks not counted); the first word that does not
// fit and the rest of the name go to text 2.
void SplitEsserName(std::string name, std::string& text1, std::string& text2) {
    // Example: "Fire Hall East Wing" puts "Fire Hall" in text 1, since 9 + 4 exceeds 10, and
    // "East" with the rest goes to text 2. A first word over 10 characters leaves text 1 empty.
    while (!name.empty()) {
        std::string word = NextWord(name);
        if (word.size() + text1.size() > kEsserT3Width) {
            text2 = name.empty() ? word : word + ' ' + name;
            return;
        }
        if (!word.empty()) text1 += (text1.empty() ? "" : " ") + word;
    }
}

// Read by its leading digits; none count as 0.
bool DetectorIsZero(std::string_view detector) {
    for (char c : detector) {
        if (c < '0' || c > '9') break;
        if (c != '0') return false;
    }
    return true;
}

bool EsserSelected(TDataSelection selection, std::string_view detector) {
    switch (selection) {
        // S_Gruppen keeps only rows with a zero detector, S_Melder only rows with a non-zero one.
        case S_Gruppen: return DetectorIsZero(detector);
        case S_Melder: return !DetectorIsZero(detector);
        case S_Normal: break;
    }
    return true;
}

}  // namespace

void ReadTextFile(std::string_view bytes, char delimiter, std::int32_t firstRow, ImportSink& out) {
    ForEachLine(bytes, [&](std::string_view line, int number) {
        // Lines are numbered from 1, so FirstRow 1 or lower reads every line.
        if (number < firstRow) return true;
        std::string rest(line);
        const std::string group = Trimmed(NextField(rest, delimiter));
        std::string detector = Trimmed(NextField(rest, delimiter));
        // A line without a group, such as a blank line, is skipped; an empty detector becomes "0".
        if (group.empty()) return true;
        if (detector.empty()) detector = "0";
        const std::string t1 = NextField(rest, delimiter);
        const std::string t2 = NextField(rest, delimiter);
        // The third text takes whatever remains of the line, including any further delimiters.
        return out.Add(Row(group, detector, t1, t2, NextField(rest, delimiter)));
    });
}

void ReadEsser(std::string_view bytes, const TextImportOptions& o, ImportSink& out) {
    ForEachLine(bytes, [&](std::string_view line, int) {
        std::string rest(line);
        // The fields come in a fixed order: point number, name, point type, extra text, then the
        // two identifiers used as group and detector.
        const std::string number = Trimmed(NextField(rest, kEsserDelimiter));
        const std::string name = NextField(rest, kEsserDelimiter);
        NextField(rest, kEsserDelimiter);  // point type: not used
        const std::string extra = NextField(rest, kEsserDelimiter);
        const std::string id1 = Trimmed(NextField(rest, kEsserDelimiter));
        std::string id2 = Trimmed(NextField(rest, kEsserDelimiter));
        // A detector id longer than three characters is replaced before selection; the replacement
        // counts as a non-zero detector.
        if (id2.size() > kEsserIdMax) id2 = kEsserNoDetector;
        if (!EsserPointTaken(number, o.Esser_SteuerLinien) || !EsserSelected(o.DataSelection, id2)) return true;
        std::string t1, t2;
        // T1 takes the name and the extra text; T2 puts the name into text 2 and leaves text 1
        // empty; T3 splits the name over both texts.
        switch (o.TextMode) {
            case EsserT1: t1 = name, t2 = extra; break;
            case EsserT2: t2 = name; break;
            case EsserT3: SplitEsserName(name, t1, t2); break;
        }
        return out.Add(Row(id1, id2, t1, t2));
    });
}

}  // namespace qx
