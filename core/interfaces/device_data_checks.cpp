/*
 * Validates the area, ESPA and Zelvarq pages of a device record. Each check shows a dialog for the
 * first problem it finds and returns Invalid. CheckDeviceData runs only the pages HasPage reports
 * for the device, in the order areas, ESPA, Zelvarq, and stops at the first Invalid. The area
 * check writes into the record, so CheckDeviceData takes it by non-const reference.
 */
#include "interfaces/device_data_checks.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "model/codepage.h"
#include "model/device_pages.h"

namespace qx {

namespace {

constexpr Text kAreaStartEmpty{"Achtung Fehler in Bereichsdefinition\r\nBereich %d\r\nAnfangswert %s ist leer wird auf 0 gesetzt ",
                               "Warning: Error in area definition\r\nArea %d\r\nStart value %s is empty, set to 0"};
constexpr Text kAreaEndEmpty{"Achtung Fehler in Bereichsdefinition\r\nBereich %d\r\nEndwert %s ist leer wird auf 0 gesetzt ",
                             "Warning: Error in area definition\r\nArea %d\r\nEnd value %s is empty, set to 0"};
constexpr Text kAreaReversed{"Achtung Fehler in Bereichsdefinition\r\nBereich %d\r\nAnfangswert %s ist größer als Endwert %s",
                             "Warning: Error in area definition\r\nArea %d\r\nStart value %s is greater than end value %s"};
constexpr Text kAreaZero{"Achtung Fehler in Bereichsdefinition\r\nBereich %d\r\nAnfangswert %s und Endwert %s sind 0",
                         "Warning: Error in area definition\r\nArea %d\r\nStart value %s and end value %s are 0"};
constexpr Text kAreaNone{"Achtung Fehler in Bereichsdefinition\r\nEs muß mindestens ein Bereich angegeben werden",
                         "Warning: Error in area definition\r\nAt least one area must be specified"};

constexpr Text kErr4006{"ERR4006 ESPA Achtung es sind keine Pager definiert", "ERR4006 ESPA Warning: no pagers defined"};
constexpr Text kErr4007{"ERR4007 ESPA Kein Pagername für Pager P%s", "ERR4007 ESPA No pager name for pager P%s"};
constexpr Text kErr4008{"ERR4008 ESPA Keine Pagernummer für Pager P%s", "ERR4008 ESPA No pager number for pager P%s"};
constexpr Text kErr4009{"ERR4009 ESPA Achtung es sind keine Regeln definiert\r\nEs muß mindestens eine Regel definiert "
                        "sein\r\nBitte pruefen",
                        "ERR4009 ESPA Warning: no rules defined\r\nAt least one rule must be defined\r\nPlease check"};
constexpr Text kErr1014{"ERR1014 ESPA Regel %s enthält keine Gruppen oder Pager",
                        "ERR1014 ESPA Rule %s contains no groups or pagers"};
constexpr Text kErr4011{"ERR4011 ESPA Regel %s enthält keine Alarmregel", "ERR4011 ESPA Rule %s contains no alarm rule"};
constexpr Text kErr1012{"ERR1012 ESPA Achtung es sind keine Gruppen definiert\r\nBitte pruefen",
                        "ERR1012 ESPA Warning: no groups defined\r\nPlease check"};
constexpr Text kErr1013{"ERR1013 ESPA Gruppe %s enthält keine Pager", "ERR1013 ESPA Group %s contains no pagers"};

// The same text in both languages.
constexpr const char* kErr2350 = "ERR2350 Fehler Lumaport: Projekt ist nicht definiert";
constexpr const char* kErr2353 = "ERR2353 Fehler Lumaport: ID ist nicht definiert";
constexpr const char* kErr2354 = "ERR2354 Fehler Lumaport: Datenserver ist nicht definiert";

// A group number as the device reads it: leading digits, anything else counts as 0.
long GroupNumber(const str40& s) {
    long n = 0;
    const std::string v = s.str();
    // from_chars reads leading digits only, so "12a" gives 12. On "x1" or an out-of-range value it
    // fails and leaves n at 0.
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

// Shows the text and returns Invalid, so a check can report and leave in a single return
// statement.
DataCheck Invalid(UserDialogs& dialogs, const std::string& text, DialogKind kind = DialogKind::Error) {
    dialogs.Show(kind, text);
    return DataCheck::Invalid;
}

// A count from a file or a device may exceed its table.
int InUse(std::int32_t count, int capacity) { return std::clamp<int>(count, 0, capacity); }

template <class Slots>
bool AnyFilled(const Slots& slots) {
    return std::any_of(slots.begin(), slots.end(), [](const str40& s) { return !s.empty(); });
}

// Record strings are held in code page 1252 and converted to UTF-8 for the dialogs.
std::string Readable(const str40& s) { return Cp1252ToUtf8(s.view()); }

}  // namespace

DataCheck CheckRangeDaten(TBereichArr& areas, UserDialogs& dialogs, Lang lang) {
    bool anyValid = false;
    for (int i = 0; i < kBereichCount; ++i) {
        TBereichRec& a = areas[static_cast<std::size_t>(i)];
        // Attrib1 of 0 marks an unused area, and unused areas are not checked.
        if (a.Attrib1 == 0) continue;
        const int number = i + 1;
        if (a.AdrStart.empty()) {
            dialogs.Error(Fmt(kAreaStartEmpty, lang, number, ""));
            // The empty value is written back as "0" after the dialog, so the record is changed
            // even if the check later fails.
            a.AdrStart = "0";
        }
        if (a.AdrEnd.empty()) {
            dialogs.Error(Fmt(kAreaEndEmpty, lang, number, ""));
            a.AdrEnd = "0";
        }
        const long start = GroupNumber(a.AdrStart), end = GroupNumber(a.AdrEnd);
        // With start "7" and end "3" this reports a reversed area and stops at the first bad area.
        if (end < start)
            return Invalid(dialogs, Fmt(kAreaReversed, lang, number, Readable(a.AdrStart), Readable(a.AdrEnd)));
        // Two empty bounds give two dialogs above, become "0" and "0", and are then refused here.
        if (start == 0 && end == 0)
            return Invalid(dialogs, Fmt(kAreaZero, lang, number, Readable(a.AdrStart), Readable(a.AdrEnd)));
        anyValid = true;
    }
    // If every area is unused, nothing was validated and the missing-area message is shown.
    return anyValid ? DataCheck::Valid : Invalid(dialogs, kAreaNone.in(lang));
}

DataCheck CheckEspaDaten(const TCfgEspa& espa, UserDialogs& dialogs, Lang lang) {
    // Counts are clamped to the table sizes, so a corrupt count cannot read past the arrays.
    const int pagers = InUse(espa.PagerAnz, kEspaPagerCount);
    const int rules = InUse(espa.RegelAnz, kEspaRuleCount);
    const int groups = InUse(espa.GruppeAnz, kEspaGroupCount);
    if (pagers == 0) return Invalid(dialogs, kErr4006.in(lang));
    for (int i = 0; i < pagers; ++i) {
        const TEspaPager& p = espa.PagerArr[static_cast<std::size_t>(i)];
        // The index is padded to three digits, so pager index 4 appears as "P005" in the message.
        const std::string position = fmt::format("{:03d}", i + 1);
        if (p.Name.empty()) return Invalid(dialogs, Fmt(kErr4007, lang, position));
        if (p.Number.empty()) return Invalid(dialogs, Fmt(kErr4008, lang, position));
    }
    if (rules == 0) return Invalid(dialogs, kErr4009.in(lang));
    for (int i = 0; i < rules; ++i) {
        const TEspaRule& r = espa.RegelArr[static_cast<std::size_t>(i)];
        if (!AnyFilled(r.Target)) return Invalid(dialogs, Fmt(kErr1014, lang, Readable(r.Name)));
        // A rule needs a nonzero AlTyp or AlSysTyp.
        if (r.AlTyp == 0 && r.AlSysTyp == 0) return Invalid(dialogs, Fmt(kErr4011, lang, Readable(r.Name)));
    }
    // Missing groups are shown as a warning, but the result is still Invalid.
    if (groups == 0) return Invalid(dialogs, kErr1012.in(lang), DialogKind::Warning);
    for (int i = 0; i < groups; ++i) {
        const TEspaGroup& g = espa.GruppeArr[static_cast<std::size_t>(i)];
        if (!AnyFilled(g.Member)) return Invalid(dialogs, Fmt(kErr1013, lang, Readable(g.Name)));
    }
    return DataCheck::Valid;
}

DataCheck CheckZelvarqDaten(const TCfgZelvarQ& zq, UserDialogs& dialogs) {
    // The fields are checked in order and only the first empty one is reported.
    if (zq.sProject.empty()) return Invalid(dialogs, kErr2350);
    if (zq.sQPEID.empty()) return Invalid(dialogs, kErr2353);
    if (zq.sDatenServer.empty()) return Invalid(dialogs, kErr2354);
    return DataCheck::Valid;
}

DataCheck CheckDeviceData(TDeviceData& dev, UserDialogs& dialogs, Lang lang) {
    // A page the device lacks is skipped and does not count against it.
    if (HasPage(dev, tBereiche) && CheckRangeDaten(dev.BereichArr, dialogs, lang) != DataCheck::Valid)
        return DataCheck::Invalid;
    if (HasPage(dev, tEspaCfg) && CheckEspaDaten(dev.cfgEspa, dialogs, lang) != DataCheck::Valid)
        return DataCheck::Invalid;
    if (HasPage(dev, tZelvarqCfg) && CheckZelvarqDaten(dev.cfgZelvarQ, dialogs) != DataCheck::Valid)
        return DataCheck::Invalid;
    return DataCheck::Valid;
}

}  // namespace qx
