/*
 * Holds the user-facing texts of the ESPA and zelvarQ pages as constant Text pairs, with German
 * first and English second. The refusal texts carry an ERR code, the notices an INF code, and the
 * debug lines are plain strings. Some of the notices contain printf-style %d fields.
 */
#pragma once
// Texts of the ESPA page and its dialogs that tell the user about a refused or doubtful edit.
#include "model/language.h"

namespace qx {

// The \r\n pairs break the text into separate lines, and the repeated pairs leave blank lines
// between them.
inline constexpr Text kEspaMemoryFull{"ERR4000 ACHTUNG  ESPA Speicher Voll !!!\r\n\r\n\r\nReduzieren Sie den benutzten Speicher",
                                      "ERR4000 WARNING  ESPA Memory Full !!!\r\n\r\n\r\nReduce the used memory"};
inline constexpr Text kEspaGroupsFull{"ERR4001 Maximal Anzahl von Gruppen erreicht", "ERR4001 Maximum number of groups reached"};
inline constexpr Text kEspaPagerEditMissing{"ERR4002 Name oder Nummer fehlt", "ERR4002 Name or number missing"};
inline constexpr Text kEspaPagersFull{"ERR4004 Maximal Anzahl von Pagern erreicht", "ERR4004 Maximum number of pagers reached"};
// This text is for a new pager whose name or number is missing. kEspaPagerEditMissing covers an
// edited pager.
inline constexpr Text kEspaPagerNewMissing{"ERR4004 Name oder Nummer fehlt", "ERR4004 Name or number missing"};
inline constexpr Text kEspaRulesFull{"ERR4005 Maximal Anzahl von Regeln erreicht", "ERR4005 Maximum number of rules reached"};
// Shown for EspaRefusal::EntriesFull, when rules, groups and pagers together reach the combined
// entry limit.
inline constexpr Text kEspaEntriesFull{
    "ERR4012 ESPA: 400 Einträge (Regeln, Gruppen und Pager zusammen) sind erreicht\r\nLöschen Sie nicht mehr benötigte Einträge",
    "ERR4012 ESPA: 400 entries (rules, groups and pagers together) reached\r\nDelete entries that are no longer needed"};
// Worded as a question, so it suits a yes/no dialog before a save goes ahead despite a failed
// check.
inline constexpr Text kEspaSaveAnyway{"ERR1014 Fehler in der ESPA Konfiguration\r\n\r\nTrotzdem speichern?",
                                      "ERR1014 Error in the ESPA configuration\r\n\r\nSave anyway?"};

// Rule editor.
inline constexpr Text kEspaNotANumber{"Es muß eine Zahl sein", "A number is required"};
// Shown when the group number does not fit a 64-bit integer.
inline constexpr Text kEspaOutOfRange{"Wertebereich überschritten", "Value range exceeded"};
// Returned when the group end is below the group start; an equal start and end is not refused.
inline constexpr Text kEspaRangeReversed{"Gruppe Ende muß groesser sein als Gruppe Start",
                                         "Group End must be greater than Group Start"};
inline constexpr Text kEspaRuleNameEmpty{"Regelname darf nicht leer sein", "Rule name must not be empty"};
// Group editor: German in both languages.
inline constexpr Text kEspaGroupNameEmpty{"Gruppenname darf nicht leer sein", "Group name must not be empty"};
inline constexpr Text kProblemCaption{"Problem", "Problem"};
inline constexpr Text kEspaProblemCaption{"Problem", "Problem"};

// These are plain char strings rather than Text pairs, so they read the same in both languages.
inline constexpr const char* kDbg0053EspaSaved = "D DBG0053 DEBUG Espa Definition Changed and saved";
inline constexpr const char* kDbg0059ZelvarqSaved = "D DBG0059 DEBUG zelvarQ Definition Changed and saved";
// Told once when a store rewrites what the user did not change, because the record keeps only what the page shows.
inline constexpr Text kInf9502ZelvarqOptions{
    "INF9502 zelvarQ: von IpOptionA wird nur das HTTPS Bit gespeichert (war %d, jetzt %d)",
    "INF9502 zelvarQ: of IpOptionA only the HTTPS bit is stored (was %d, now %d)"};
inline constexpr Text kInf9503EspaOrder{
    "INF9503 ESPA: Regeln, Gruppen und Pager werden sortiert gespeichert, Kurzcodes mit ihrem Namen",
    "INF9503 ESPA: rules, groups and pagers are stored sorted, short codes with their names"};

}  // namespace qx
