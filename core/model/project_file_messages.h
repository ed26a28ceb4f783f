/*
 * German and English wording of the messages the project file reader and writer show or log. Each
 * Text pairs the German form with the English one and is filled printf-style. The plain strings
 * are log lines used the same in either language.
 */
#pragma once
// Texts of the project file reader and writer.
#include "model/language.h"

namespace qx::project_msg {

inline constexpr Text kFileNotFound{"ERR1051 Datei %s nicht gefunden", "ERR1051 File %s not found"};
inline constexpr Text kNoXmlNode{"ERR1052 Datei %s keine gueltige XML Datei",
                                 "ERR1052 File %s is not a valid XML file"};
// The first %s takes the variable's name, the second its value.
inline constexpr Text kLzUnknown{"ERR1054 Datei Problem beim LZ einlesen Variable >%s<  Wert >%s<",
                                 "ERR1054 File problem reading LZ variable >%s<  value >%s<"};
// The %s ends the message on its own line, after the request to check the project file.
inline constexpr Text kLoadFailed{
    "ERR1060 Fehler beim Laden der Projektdatei \r\n\r\nBitte prüfen Sie die Projektdatei\r\n%s",
    "ERR1060 Error loading the project file \r\n\r\nPlease check the project file\r\n%s"};
// Appended to ERR1060: what went wrong.
inline constexpr Text kErrorDetail{"Fehler (%s): \r\n%s", "Error (%s): \r\n%s"};
// Path first, then the reason.
inline constexpr Text kSaveFailed{
    "ERR1062 Projektdatei %s konnte nicht gespeichert werden: %s\r\n"
    "Die vorherige Datei ist unverändert. Bitte prüfen Sie Speicherplatz und Schreibrechte des Ordners.",
    "ERR1062 Project file %s could not be saved: %s\r\n"
    "The previous file is unchanged. Please check the free space and the write permission of the folder."};
// Two strings, then the limit, which %d needs as an int.
inline constexpr Text kSkippedOverLimit{"WRN1063 Projektdatei: >%s< in >%s< übersprungen, höchstens %d möglich",
                                        "WRN1063 Project file: >%s< in >%s< skipped, at most %d possible"};
inline constexpr Text kSkippedBadNumber{"WRN1064 Projektdatei: >%s< in >%s< übersprungen, Nummer ungültig",
                                        "WRN1064 Project file: >%s< in >%s< skipped, invalid number"};
inline constexpr Text kNotANumber{"'%s' ist keine gültige Zahl in >%s<", "'%s' is not a valid number in >%s<"};
inline constexpr Text kOutsideDevice{"WRN1065 Projektdatei: Abschnitt >%s< außerhalb eines Geräts übersprungen",
                                     "WRN1065 Project file: section >%s< outside a device skipped"};

// Log lines that read the same in both languages.
inline constexpr const char* kDecryptPadding = "E ERR7050 Decrypt ERROR Ungültige Padding-Größe";
// Ends in a space, so text appended directly stays apart from the code.
inline constexpr const char* kEncryptError = "E ERR7051 Encrypt ERROR ";
inline constexpr const char* kDecryptError = "E ERR7051 Decrypt ERROR ";
// Takes the beep code as its %d.
inline constexpr const char* kBeepCodeReset = "D DBG9059 DEBUG ESPA BeepCode %d set to 0 ";

}  // namespace qx::project_msg
