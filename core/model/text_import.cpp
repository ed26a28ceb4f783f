#include "model/text_import.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "model/conversions.h"

namespace qx {

namespace {

constexpr std::size_t kFieldMax = 40;

constexpr Text kErr4901NotFound{"ERR4901 Datei %s nicht gefunden\r\nBitte wählen Sie eine vorhandene Datei.",
                                "ERR4901 File %s not found\r\nPlease choose an existing file."};
constexpr Text kErr4902Unreadable{
    "ERR4902 Datei %s kann nicht gelesen werden\r\nBitte prüfen Sie, ob es eine Datei ist und ob Sie sie lesen dürfen.",
    "ERR4902 File %s cannot be read\r\nPlease check that it is a file and that you may read it."};
constexpr Text kDuplicates{"ACHTUNG  %d Texte sind doppelt \r\nSie wurden nicht eingefügt",
                           "WARNING  %d texts are duplicates \r\nThey were not inserted"};
constexpr Text kImported{"%d Texte wurden importiert ", "%d texts were imported "};

constexpr std::array<ImportSourceInfo, kImportSourceCount> kSources{{
    {ImportSource::Tabcon, "Tabcon", "tabcon", "*.tkd", false, false, true},
    {ImportSource::Text, "Textdateien", "text", "*.txt *.csv", true, false, false},
    {ImportSource::Algorex, "Algorex", "algorex", "*.cfg", false, false, true},
    {ImportSource::Esser, "Esser", "esser", "*.txt *.csv", false, true, false},
    {ImportSource::Daitem, "Daitem", "daitem", "*.txt *.csv", false, false, true},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::array<ImportSourceInfo, kImportSourceCount>& ImportSources() { return kSources; }

const ImportSourceInfo& InfoOf(ImportSource kind) {
    const int i = static_cast<int>(kind) - 1;
    return kSources.at(static_cast<std::size_t>(i >= 0 && i < kImportSourceCount ? i : 0));
}

std::string NextField(std::string& line, char delimiter) {
    const auto at = line.find(delimiter);
    if (at == std::string::npos) return std::exchange(line, {});
    std::string field = line.substr(0, std::min(at, kFieldMax));
    line.erase(0, at + 1);
    return field;
}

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

ImportRows ReadImportBytes(ImportSource kind, std::string_view bytes, const TextImportOptions& options,
                           UserDialogs& dialogs, Lang lang) {
    switch (kind) {
        case ImportSource::Tabcon: return ReadTabcon(bytes);
        case ImportSource::Text: return ReadTextFile(bytes, options.delimiter, options.FirstRow);
        case ImportSource::Algorex: return ReadAlgorex(bytes, dialogs, lang);
        case ImportSource::Esser: return ReadEsser(bytes, options);
        case ImportSource::Daitem: return ReadDaitem(bytes);
    }
    return {};
}

ImportRows ReadImportFile(ImportSource kind, const std::string& path, const TextImportOptions& options,
                          UserDialogs& dialogs, Lang lang) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        dialogs.Error(Fmt(kErr4901NotFound, lang, path));
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in || std::filesystem::is_directory(path, ec)) {
        dialogs.Error(Fmt(kErr4902Unreadable, lang, path));
        return {};
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadImportBytes(kind, bytes, options, dialogs, lang);
}

ImportCounts addImportMsg(std::vector<TFatDataType>& myMsgList, const ImportRows& preview, UserDialogs& dialogs,
                          Lang lang) {
    std::unordered_set<std::int64_t> keys;
    keys.reserve(myMsgList.size() + preview.size());
    for (const auto& r : myMsgList) keys.insert(GroupDetectorKey(r.sLinie, r.sMelder));
    ImportCounts n;
    for (const auto& p : preview) {
        if (!keys.insert(GroupDetectorKey(p.sLinie, p.sMelder)).second) {
            ++n.duplicates;
            continue;
        }
        TFatDataType r;
        r.sLinie = p.sLinie;
        r.sMelder = p.sMelder;
        r.AlText1 = p.AlText1;
        r.AlText2 = p.AlText2;
        r.AlText3 = p.AlText3;
        myMsgList.push_back(r);
        ++n.imported;
    }
    if (n.duplicates > 0) dialogs.Warning(Fmt(kDuplicates, lang, n.duplicates));
    if (n.imported > 0) dialogs.Info(Fmt(kImported, lang, n.imported));
    return n;
}

}  // namespace qx
