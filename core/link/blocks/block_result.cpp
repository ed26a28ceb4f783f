/*
 * Turns a BlockError into the message the user sees and an optional transfer-log line, in German
 * or English as lang chooses. The name and location fields of the error are Windows-1252 and are
 * converted to UTF-8 before formatting. The error's number fills the %d of the texts that take
 * one.
 */
#include "link/blocks/block_result.h"

#include "model/codepage.h"

namespace qx::blocks {

namespace {
// Used only by BlockErrorLogText, for ConfigLength, while BlockErrorText shows kErr9041 for that
// code.
constexpr Text kErr9040{"ERR9040 COM Read Konfiguration Falsche Datenlänge %d",
                        "ERR9040 COM Read configuration Invalid data length %d"};
constexpr Text kErr9041{"ERR9041 Problem beim Auswerten der Gerätekonfiguration\r\nKonfigurationsdaten sind nicht verfügbar",
                        "ERR9041 Problem parsing device configuration\r\nConfiguration data is unavailable"};
// %s takes the read's name and %d the answer's length.
constexpr Text kErr9042{"ERR9042 COM %s Falsche Datenlänge %d\r\nDie Daten wurden nicht übernommen\r\nBitte lesen Sie erneut",
                        "ERR9042 COM %s Invalid data length %d\r\nThe data was not taken over\r\nPlease read again"};
// %s takes the field label and %d the allowed character count.
constexpr Text kErr9031{"ERR9031 Problem Feld >>%s<< zu lang Erlaubt %d Zeichen",
                        "ERR9031 Problem Field >>%s<< too long Allowed %d characters"};
constexpr Text kErr9051{"ERR9051 zelvarQ ist im Geraet nicht Aktiviert\r\nDaten werden nicht gelesen \r\n\r\nBitte pruefen",
                        "ERR9051 zelvarQ is not activated on the device\r\nData will not be read\r\n\r\nPlease check"};
constexpr Text kErr9052{"ERR9052 zelvarQ Daten sind fehlerhaft\r\nDaten werden nicht gelesen \r\n\r\nBitte pruefen",
                        "ERR9052 zelvarQ data is corrupted\r\nData will not be read\r\n\r\nPlease check"};
constexpr Text kErr9054{"ERR9054 ESPA ist im Geraet nicht Aktiviert\r\nDaten werden nicht gelesen \r\n\r\nBitte pruefen",
                        "ERR9054 ESPA is not activated on the device\r\nData will not be read\r\n\r\nPlease check"};
constexpr Text kErr9055{"ERR9055 ESPA Daten sind fehlerhaft\r\nDaten werden nicht gelesen \r\n\r\nBitte pruefen",
                        "ERR9055 ESPA data is corrupted\r\nData will not be read\r\n\r\nPlease check"};
// %d takes e.number.
constexpr Text kErr9044{"ERR9044 ESPA Konfiguration zu groß für das Gerät (%d)\r\nDaten werden nicht geschrieben\r\n\r\n"
                        "Reduzieren Sie Regeln, Gruppen oder Pager",
                        "ERR9044 ESPA configuration too large for the device (%d)\r\nData will not be written\r\n\r\n"
                        "Reduce the rules, groups or pagers"};
// The first %s is the reference and the second is the item it belongs to, both converted from
// Windows-1252.
constexpr Text kErr9046{"ERR9046 ESPA Verweis >>%s<< in %s ist ungültig\r\nDaten werden nicht geschrieben\r\n\r\nBitte pruefen",
                        "ERR9046 ESPA reference >>%s<< in %s is invalid\r\nData will not be written\r\n\r\nPlease check"};
}  // namespace

std::string BlockErrorText(const BlockError& e, Lang lang) {
    // Converted for every code, including those whose text has no name.
    const std::string name = Cp1252ToUtf8(e.name);
    // Each code returns here; the trailing empty return covers a value outside the enumeration.
    switch (e.code) {
        case BlockErrc::None: return {};
        case BlockErrc::ConfigLength: return Fmt(kErr9041, lang);
        case BlockErrc::AnswerLength: return Fmt(kErr9042, lang, name, e.number);
        case BlockErrc::FieldTooLong: return Fmt(kErr9031, lang, name, e.number);
        case BlockErrc::ZelvarQNotActive: return Fmt(kErr9051, lang);
        case BlockErrc::ZelvarQCorrupted: return Fmt(kErr9052, lang);
        case BlockErrc::EspaNotActive: return Fmt(kErr9054, lang);
        case BlockErrc::EspaCorrupted: return Fmt(kErr9055, lang);
        case BlockErrc::EspaTooLarge: return Fmt(kErr9044, lang, e.number);
        case BlockErrc::EspaBadReference: return Fmt(kErr9046, lang, name, Cp1252ToUtf8(e.where));
    }
    return {};
}

// Only ConfigLength has a log line, its %d from e.number; every other code gives an empty text.
std::string BlockErrorLogText(const BlockError& e, Lang lang) {
    if (e.code == BlockErrc::ConfigLength) return Fmt(kErr9040, lang, e.number);
    return {};
}

}  // namespace qx::blocks
