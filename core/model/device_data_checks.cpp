/*
 * Checks a device's page data before it is used: area definitions, Lumaport settings and, through
 * CheckDeviceData, each page the device has. Checking stops at the first failure. Each failure is
 * shown through UserDialogs::Error and returned as kCheckInvalid. Empty area bounds are set to "0"
 * with a message and only fail through the later checks.
 */
#include "model/device_data_checks.h"

#include <charconv>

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

// The same text in both languages.
constexpr const char* kErr2350 = "ERR2350 Fehler Lumaport: Projekt ist nicht definiert";
constexpr const char* kErr2353 = "ERR2353 Fehler Lumaport: ID ist nicht definiert";
constexpr const char* kErr2354 = "ERR2354 Fehler Lumaport: Datenserver ist nicht definiert";

// A group number as the device reads it: leading digits, anything else counts as 0.
long GroupNumber(const str40& s) {
    long n = 0;
    const std::string v = s.str();
    // from_chars reads optional '-' and digits and stops at the first other character. Leading
    // text, blanks or overflow leave n at 0. For example, "12a" gives 12 and " 5" gives 0.
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

// Returning kCheckInvalid lets callers report and fail in one expression.
int Invalid(UserDialogs& dialogs, const std::string& text) {
    dialogs.Error(text);
    return kCheckInvalid;
}

// Record texts are Windows-1252 and are converted to UTF-8 for the dialog.
std::string Readable(const str40& s) { return Cp1252ToUtf8(s.view()); }

}  // namespace

int CheckRangeDaten(TBereichArr& areas, UserDialogs& dialogs, Lang lang) {
    bool anyValid = false;
    for (int i = 0; i < kBereichCount; ++i) {
        TBereichRec& a = areas[static_cast<std::size_t>(i)];
        // An area with Attrib1 of 0 is unused: it is skipped and does not count as valid.
        if (a.Attrib1 == 0) continue;
        const int number = i + 1;
        if (a.AdrStart.empty()) {
            // The empty value is passed for the message's %s.
            dialogs.Error(Fmt(kAreaStartEmpty, lang, number, ""));
            a.AdrStart = "0";
        }
        if (a.AdrEnd.empty()) {
            dialogs.Error(Fmt(kAreaEndEmpty, lang, number, ""));
            a.AdrEnd = "0";
        }
        const long start = GroupNumber(a.AdrStart), end = GroupNumber(a.AdrEnd);
        // A reversed or all-zero area ends the check at once, and later areas are not examined.
        // For example, start "10" with end "5" is reversed.
        if (end < start)
            return Invalid(dialogs, Fmt(kAreaReversed, lang, number, Readable(a.AdrStart), Readable(a.AdrEnd)));
        if (start == 0 && end == 0)
            return Invalid(dialogs, Fmt(kAreaZero, lang, number, Readable(a.AdrStart), Readable(a.AdrEnd)));
        anyValid = true;
    }
    // All areas unused, or none reaching this point, is itself an error.
    return anyValid ? kCheckValid : Invalid(dialogs, kAreaNone.in(lang));
}

int CheckZelvarqDaten(const TCfgZelvarQ& zq, UserDialogs& dialogs) {
    // Only the first empty field, in this order, is reported.
    if (zq.sProject.empty()) return Invalid(dialogs, kErr2350);
    if (zq.sQPEID.empty()) return Invalid(dialogs, kErr2353);
    if (zq.sDatenServer.empty()) return Invalid(dialogs, kErr2354);
    return kCheckValid;
}

int CheckDeviceData(TDeviceData& dev, UserDialogs& dialogs, Lang lang) {
    // Pages run in a fixed order: areas, ESPA, then the page with Lumaport messages. A page the
    // device lacks is not checked.
    if (HasPage(dev, tBereiche) && CheckRangeDaten(dev.BereichArr, dialogs, lang) != kCheckValid)
        return kCheckInvalid;
    if (HasPage(dev, tEspaCfg) && CheckEspaDaten(dev.cfgEspa, dialogs, lang) != kCheckValid)
        return kCheckInvalid;
    if (HasPage(dev, tZelvarqCfg) && CheckZelvarqDaten(dev.cfgZelvarQ, dialogs) != kCheckValid)
        return kCheckInvalid;
    return kCheckValid;
}

}  // namespace qx
