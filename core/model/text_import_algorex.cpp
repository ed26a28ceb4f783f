// Reader of keyword files: a group line names group and detector, the two LCD lines that follow
// give texts 1 and 2.
#include <cstring>

#include "model/codepage.h"
#include "model/conversions.h"
#include "model/text_import.h"
#include "model/text_import_lines.h"

namespace qx {

namespace {

// ReadAlgorex cuts each line to this length before any key is searched.
constexpr std::size_t kLineMax = 255;
// An LCD text is cut to kTextMax when it is read; only texts longer than kShortText lead to the
// cut question.
constexpr std::size_t kTextMax = 40;
constexpr std::size_t kShortText = 20;

constexpr Text kCutText1{"Text1 >%s< länger als 20 Zeichen  Abschneiden ?",
                         "Text1 >%s< longer than 20 characters  Cut off ?"};
constexpr Text kCutText2{"Text2 >%s< länger als 20 Zeichen Abschneiden ?",
                         "Text2 >%s< longer than 20 characters Cut off ?"};

struct GroupKey {
    const char* group;
    const char* detector;
};
// The keys are matched on the upper-cased line, so they are written in capitals. All pairs are
// tried in turn, and a later match overwrites the group and detector of an earlier one.
constexpr GroupKey kGroupKeys[] = {
    {"MELD.GRUPPE", "ELEMENTNUMMER"}, {"MELDERGRUPPE", "ELEMENTNUMMER"}, {"DETECTOR ZONE", "ELEMENT NUMBER"}};

// Only ASCII letters change; Windows-1252 umlauts stay as they are, so the German keys are spelled
// without them.
std::string UpperAscii(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// Removes `text` up to the end of the first `key`; false when the key is not there.
bool SkipPast(std::string& text, const char* key) {
    const auto at = text.find(key);
    if (at == std::string::npos) return false;
    text.erase(0, at + std::strlen(key));
    return true;
}

std::optional<std::int32_t> NumberAfter(std::string& text) { return ParseInteger(NextNumber(text)); }

class AlgorexReader {
public:
    AlgorexReader(UserDialogs& dialogs, Lang lang, ImportSink& out) : dialogs_(dialogs), lang_(lang), out_(out) {}

    // False once the sink is full.
    bool Line(std::string_view line) {
        TakeGroup(UpperAscii(line));
        if (auto t = LcdText(line, "LCD Zeile 1", "LCD line 1")) text1_ = Asked(std::move(*t), kCutText1);
        auto t2 = LcdText(line, "LCD Zeile 2", "LCD line 2");
        if (!t2) return true;
        text2_ = Asked(std::move(*t2), kCutText2);
        bool more = true;
        if (groupSeen_) {
            more = out_.Add(import_detail::Row(group_, detector_, text1_, text2_));
            text1_.clear();
            text2_.clear();
        }
        groupSeen_ = false;
        return more;
    }

private:
    void TakeGroup(std::string upper) {
        for (const auto& key : kGroupKeys) {
            if (!SkipPast(upper, key.group)) continue;
            const auto group = NumberAfter(upper);
            if (!group) continue;
            // The parsed number is written back with std::to_string, which drops any leading
            // zeros.
            group_ = std::to_string(*group);
            groupSeen_ = true;
            // A missing detector key, or one without a number after it, gives detector "0".
            const auto detector = SkipPast(upper, key.detector) ? NumberAfter(upper) : std::nullopt;
            detector_ = detector ? std::to_string(*detector) : "0";
        }
    }

    // The text after the first colon of a line holding one of the keys.
    static std::optional<std::string> LcdText(std::string_view line, std::string_view de, std::string_view en) {
        // These keys are matched on the original line and case-sensitively, unlike the group keys.
        // Without a colon, the whole trimmed line, key included, becomes the text.
        if (line.find(de) == std::string_view::npos && line.find(en) == std::string_view::npos) return std::nullopt;
        const auto colon = line.find(':');
        if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
        return std::string(TrimText(line).substr(0, kTextMax));
    }

    // answer_ persists across both texts and all lines, and YesToAll or NoToAll stop further
    // questions. After a plain Yes or No, the next long text is asked about again. Example: with
    // Yes, a 25-character text keeps its first 20.
    std::string Asked(std::string text, const Text& question) {
        if (text.size() > kShortText && answer_ != DialogAnswer::YesToAll && answer_ != DialogAnswer::NoToAll)
            answer_ = dialogs_.Show(DialogKind::YesNoAll, Fmt(question, lang_, Cp1252ToUtf8(text)));
        // Only Yes or YesToAll cut the text; any other answer leaves it whole.
        if ((answer_ == DialogAnswer::Yes || answer_ == DialogAnswer::YesToAll) && text.size() > kShortText)
            text.resize(kShortText);
        return text;
    }

    UserDialogs& dialogs_;
    Lang lang_;
    ImportSink& out_;
    std::string group_, detector_, text1_, text2_;
    bool groupSeen_ = false;
    DialogAnswer answer_ = DialogAnswer::No;
};

}  // namespace

void ReadAlgorex(std::string_view bytes, UserDialogs& dialogs, Lang lang, ImportSink& out) {
    AlgorexReader reader(dialogs, lang, out);
    // The line number is not used; a false result from Line (sink full) stops the reading.
    import_detail::ForEachLine(bytes, [&](std::string_view line, int) { return reader.Line(line.substr(0, kLineMax)); });
}

}  // namespace qx
