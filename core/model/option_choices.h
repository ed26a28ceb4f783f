#pragma once
// The options dialog's choices as positions of its radio groups, and its captions.
#include "model/language.h"

namespace qx {

inline constexpr int kLogLevelCount = 3;  // 0 Standard, 1 Debug, 2 Trace

// Position in the language group: 1 for English (1033), 0 for anything else; and back.
int LanguageChoice(int languageId);
int LanguageIdOfChoice(int choice);
// A log level outside 0..2 selects Standard.
int LogLevelChoice(int logLevel);

namespace option_text {
inline constexpr Text kTitle{"QuelixPro Optionen", "QuelixPro Options"};
inline constexpr Text kDisplayGroup{" Anzeigeoptionen ", " Display Options "};
inline constexpr Text kShowLog{" Protokoll anzeigen", " Show Log"};
inline constexpr Text kLogGroup{"  Protokoll Optionen  ", "  Log Options  "};
inline constexpr Text kLogLevels[kLogLevelCount] = {
    {"Standard   Protokollierung Fehler, Warnungen und Informationen",
     "Standard   Logging of errors, warnings, and information"},
    {"Debug       Inklusive Debug Informationen", "Debug       Including debug information"},
    {"Trace        Inklusive Trace Informationen", "Trace       Including trace information"},
};
inline constexpr Text kLanguageGroup{" Sprache ", " Language "};
inline constexpr Text kLanguages[2] = {{"Deutsch", "German"}, {"Englisch", "English"}};
inline constexpr Text kOk{"&OK", "&OK"};
inline constexpr Text kCancel{"&Abbrechen", "&Cancel"};
}  // namespace option_text

}  // namespace qx
