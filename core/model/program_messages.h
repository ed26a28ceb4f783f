/*
 * Defines the texts and coded messages used across the program. Each is a Text pair whose first
 * string is German and second English, plus a few plain log lines that read the same in both
 * languages. The messages carry printf-style placeholders that the German and English strings hold
 * in the same order, so one argument list fills either. Changing a placeholder in one language
 * means changing it in the other and in the arguments passed. program_messages.cpp gathers the
 * Text values into tables.
 */
#pragma once
// The program-wide texts and messages shared by the log writer, the settings, the tree,
// the project file reader and writer and the web service.
#include "model/language.h"

namespace qx {

// Texts without a code.
inline constexpr Text kCannotCreateFile{"Kann Datei %s nicht erstellen", "Cannot create file %s"};
// One %s, the file name, in both languages.
inline constexpr Text kCannotOpenFile{"Kann Datei %s nicht öffnen", "Cannot open file %s"};
inline constexpr Text kCannotCreateDir{"Kann Verzeichnis %s nicht erstellen", "Cannot create directory %s"};
inline constexpr Text kUnknown{"Unbekannt", "Unknown"};
// Both short forms have four characters.
inline constexpr Text kUnknownShort{"UNBE", "UNKN"};
// Captions of the tree nodes, through kTreeDisplayAreas.
inline constexpr Text kTreeDevices{"Geräte", "Devices"};
inline constexpr Text kTreeProject{"Projekt", "Project"};
inline constexpr Text kTreeDeviceData{"Geräte Daten", "Device Data"};
inline constexpr Text kTreeDeviceConfig{"Geräte Konfiguration", "Device Configuration"};
inline constexpr Text kTreeMessageConfig{"Meldungs Konfiguration", "Message Configuration"};
inline constexpr Text kTreeMessageTexts{"Meldungs Texte", "Message Texts"};
inline constexpr Text kTreeLzAssignment{"LZ Zuweisung", "LZ Assignment"};
inline constexpr Text kTreeZelvarQ{"zelvarQ Interface", "zelvarQ Interface"};
inline constexpr Text kTreeEspa{"ESPA Interface", "ESPA Interface"};
inline constexpr Text kTreeDisplayAreas{"FAT Anzeigebereiche", "FAT Display Areas"};

// Messages.
inline constexpr Text kDbg1002Data2Tree{"DBG1002 data2Tree Gerät >%s< Index >%d<",
                                        "DBG1002 data2Tree device >%s< index >%d<"};
// A %s followed by a %d, the same order as DBG1002.
inline constexpr Text kDbg1003Data{"DBG1003 Data %s Index %d", "DBG1003 Data %s Index %d"};
inline constexpr Text kErr1001TreeInconsistent{"ERR1001 Fehler Baum Daten inkonsistent",
                                               "ERR1001 Error: Inconsistent tree data"};
inline constexpr Text kErr1050SaveConfig{"ERR1050 Datei Problem Konfiguration zu speichern",
                                         "ERR1050 File problem saving configuration"};
// The texts from ERR1051 on carry their code at the start of both languages, so a log line keeps
// its code in either language.
inline constexpr Text kErr1051FileNotFound{"ERR1051 Datei %s nicht gefunden", "ERR1051 File %s not found"};
inline constexpr Text kErr1052NotXml{"ERR1052 Datei %s keine gueltige XML Datei",
                                     "ERR1052 File %s is not a valid XML file"};
inline constexpr Text kErr1053XmlCorrupted{"ERR1053 Datei %s XML Datei defekt",
                                           "ERR1053 File %s XML file is corrupted"};
// Two %s: the variable name first, then its value.
inline constexpr Text kErr1054LzValue{"ERR1054 Datei Problem beim LZ einlesen Variable >%s<  Wert >%s<",
                                      "ERR1054 File problem reading LZ variable >%s<  value >%s<"};
// \r\n breaks the text into lines; the %s at the end takes the file.
inline constexpr Text kErr1060ProjectLoad{
    "ERR1060 Fehler beim Laden der Projektdatei \r\n\r\nBitte prüfen Sie die Projektdatei\r\n%s",
    "ERR1060 Error loading the project file \r\n\r\nPlease check the project file\r\n%s"};
inline constexpr Text kErr1061SystemXml{
    "ERR1061 Fehler beim Laden der System.xml \r\n\r\nBitte prüfen Sie die System.xml",
    "ERR1061 Error loading the System.xml \r\n\r\nPlease check the System.xml"};
// WRN1113 and WRN1114 below read the same apart from the code, as do ERR1102/ERR1106 and
// ERR1104/ERR1105, so only the code tells them apart.
inline constexpr Text kWrn1112GetPhp{"WRN1112 GET PHP Warnung >%s<", "WRN1112 GET PHP Warning >%s<"};
inline constexpr Text kWrn1113PostPhp{"WRN1113 POST PHP Warnung >%s<", "WRN1113 POST PHP Warning >%s<"};
inline constexpr Text kWrn1114PostPhp{"WRN1114 POST PHP Warnung >%s<", "WRN1114 POST PHP Warning >%s<"};
inline constexpr Text kWrn1115EmptyAnswer{"WRN1115 POST Warnung Leere Antwort vom Server",
                                          "WRN1115 POST Warning empty answer from Server"};
inline constexpr Text kErr1102Html{"ERR1102 HTML-Fehler >%s<", "ERR1102 HTML Error >%s<"};
inline constexpr Text kErr1104DeviceIdUnknown{"ERR1104 HTML Geräte-ID unbekannt >%s<",
                                              "ERR1104 HTML Device ID unknown >%s<"};
inline constexpr Text kErr1105DeviceIdUnknown{"ERR1105 HTML Geräte-ID unbekannt >%s<",
                                              "ERR1105 HTML Device ID unknown >%s<"};
inline constexpr Text kErr1106Html{"ERR1106 HTML-Fehler >%s<", "ERR1106 HTML Error >%s<"};
// Two %s: the first goes before "GET" (before "POST" in the next two), the second between the > <
// marks.
inline constexpr Text kErr1110GetPhp{"ERR1110 %s GET PHP-Fehler >%s<", "ERR1110 %s GET PHP Error >%s<"};
inline constexpr Text kErr1111PostPhp{"ERR1111 %s POST PHP-Fehler >%s<", "ERR1111 %s POST PHP Error >%s<"};
inline constexpr Text kErr1112PostPhp{"ERR1112 %s POST PHP-Fehler >%s<", "ERR1112 %s POST PHP Error >%s<"};

// Project file reader and writer, beside ERR1051, ERR1052, ERR1054 and ERR1060 above.
// Shown before ERR1060 (project file) and ERR1061 (catalogue): the kind of failure and its detail.
inline constexpr Text kErrorWithClass{"Error (%s): \r\n%s", "Error (%s): \r\n%s"};
// A document without any element.
inline constexpr Text kNoXmlNode{"No XML Node found", "No XML Node found"};
// The first %s is the text that failed to read as a number, the second the place it was found.
inline constexpr Text kProjectNotANumber{"'%s' ist keine gültige Zahl in >%s<", "'%s' is not a valid number in >%s<"};
// The third %s is kPreviousFileUnchanged when there was a file before, else empty.
inline constexpr Text kErr1062ProjectSave{
    "ERR1062 Projektdatei %s konnte nicht gespeichert werden: %s\r\n"
    "%sBitte prüfen Sie Speicherplatz und Schreibrechte des Ordners.",
    "ERR1062 Project file %s could not be saved: %s\r\n"
    "%sPlease check the free space and the write permission of the folder."};
// Ends in a blank so that it runs into the next sentence where it fills ERR1062's third %s.
inline constexpr Text kPreviousFileUnchanged{"Die vorherige Datei ist unverändert. ", "The previous file is unchanged. "};
// %s, %s, then %d: a limit as a whole number.
inline constexpr Text kWrn1063SkippedOverLimit{
    "WRN1063 Projektdatei: >%s< in >%s< übersprungen, höchstens %d möglich",
    "WRN1063 Project file: >%s< in >%s< skipped, at most %d possible"};
inline constexpr Text kWrn1064SkippedBadNumber{"WRN1064 Projektdatei: >%s< in >%s< übersprungen, Nummer ungültig",
                                               "WRN1064 Project file: >%s< in >%s< skipped, invalid number"};
inline constexpr Text kWrn1065OutsideDevice{
    "WRN1065 Projektdatei: Abschnitt >%s< außerhalb eines Geräts übersprungen",
    "WRN1065 Project file: section >%s< outside a device skipped"};
inline constexpr Text kErr1068NotAProject{
    "ERR1068 Die Datei ist keine Projektdatei: ihr Hauptelement ist >%s<, nicht >FAT2xml<\r\n"
    "Bitte wählen Sie eine Projektdatei (.qpf).",
    "ERR1068 The file is not a project file: its root element is >%s<, not >FAT2xml<\r\n"
    "Please choose a project file (.qpf)."};
// Two %d: the device count found, then the maximum.
inline constexpr Text kErr1069TooManyDevices{
    "ERR1069 Die Projektdatei enthält %d Geräte, höchstens %d sind möglich\r\n"
    "Bitte teilen Sie das Projekt auf oder entfernen Sie überzählige Geräte.",
    "ERR1069 The project file holds %d devices, at most %d are possible\r\n"
    "Please split the project or remove the extra devices."};
// %d of the user first, then %d of the device.
inline constexpr Text kErr1070BlueUserSealed{
    "ERR1070 Bluetooth-Benutzer %d von Gerät %d lässt sich mit dem Schlüssel der Einstellungen nicht entschlüsseln; "
    "er bleibt verschlüsselt, wie er in der Datei steht\r\n"
    "Bitte tragen Sie unter [Security] BlueUserKey den Schlüssel ein, mit dem das Projekt gespeichert wurde.",
    "ERR1070 Bluetooth user %d of device %d cannot be decrypted with the key of the settings; it stays encrypted "
    "as the file holds it\r\n"
    "Please set [Security] BlueUserKey to the key the project was saved with."};
// %d is a count of users and %s the file.
inline constexpr Text kErr1071SealedRefused{
    "ERR1071 %d Bluetooth-Benutzer in %s lassen sich nicht entschlüsseln; ohne sie wird nichts an ein Gerät "
    "geschrieben\r\n"
    "Bitte tragen Sie unter [Security] BlueUserKey den Schlüssel ein, mit dem das Projekt gespeichert wurde.",
    "ERR1071 %d Bluetooth users in %s cannot be decrypted; nothing is written to a device without them\r\n"
    "Please set [Security] BlueUserKey to the key the project was saved with."};
// The %s comes first, and "32" is a fixed part of the text, not a placeholder.
inline constexpr Text kErr1067BlueUserKey{
    "ERR1067 Der Bluetooth-Schlüssel in %s ([Security] BlueUserKey) muss genau 32 Zeichen (ASCII) haben\r\n"
    "Bitte korrigieren Sie ihn oder löschen Sie den Eintrag, dann gilt der eingebaute Schlüssel.",
    "ERR1067 The Bluetooth key in %s ([Security] BlueUserKey) must have exactly 32 (ASCII) characters\r\n"
    "Please correct it or delete the entry to use the built-in key."};

// Bus backups before the first write of a session.
inline constexpr Text kErr9176BackupSave{
    "ERR9176 Der Bus konnte nicht nach %s gesichert werden: %s\r\n"
    "Bitte prüfen Sie Speicherplatz und Schreibrechte des Ordners.",
    "ERR9176 The bus could not be backed up to %s: %s\r\n"
    "Please check the free space and the write permission of the folder."};
// One %s.
inline constexpr Text kInf9177NoBackups{"INF9177 Keine Sicherungen in %s", "INF9177 No backups in %s"};

// Log lines of the project file that read the same in both languages.
inline constexpr const char* kErr7050DecryptPadding = "E ERR7050 Decrypt ERROR Ungültige Padding-Größe";
// The two ERR7051 lines end in a blank, so text appended to them stays separated.
inline constexpr const char* kErr7051EncryptError = "E ERR7051 Encrypt ERROR ";
inline constexpr const char* kErr7051DecryptError = "E ERR7051 Decrypt ERROR ";
// One %d; like the lines above, it starts with a one-letter level and the code, as
// kDbg0052MsgSaved does.
inline constexpr const char* kDbg9059BeepCodeReset = "D DBG9059 DEBUG ESPA BeepCode %d set to 0 ";

}  // namespace qx
