/*
 * Holds the main window's fixed texts as Text pairs, German first and English second, each picked
 * by language at use. Strings with %s or %d are templates filled by Fmt, as start-up does with
 * kInf2001, kInf2044 and kInf2045. Program messages begin with their INF, WRN or ERR code, so that
 * code appears in the log line. The column title arrays are read by index, and kInfoColumnWidths
 * must match kInfoColumns entry for entry. The arrays of two Text entries pair a title with a
 * second line.
 */
#pragma once
// Captions and messages of the main window (German, English).
#include "model/language.h"

namespace qx::ui::shelltext {

inline constexpr Text kFile{"Datei", "File"};
inline constexpr Text kLog{"Protokoll", "Log"};
// One title per log column, in column order.
inline constexpr Text kLogColumns[] = {{"Typ", "Type"},     {"Datum", "Date"},   {"Zeit", "Time"},
                                       {"ID", "ID"},        {"Quelle", "Source"}, {"Beschreibung", "Description"}};
// The information list of the devices node and a device node.
inline constexpr Text kInfoColumns[] = {{"Gerät", "Device"},          {"Geräte ID", "Device ID"}, {"Firmware", "Firmware"},
                                        {"Build", "Build"},            {"Hersteller", "Manufacturer"},
                                        {"Protokoll", "Protocol"}};
// One width per kInfoColumns entry, in the same order; both arrays have six entries.
inline constexpr int kInfoColumnWidths[] = {100, 120, 200, 120, 120, 140};
inline constexpr Text kDeviceInformation{"Geräte Information", "Device Information"};
// The spaces on both sides are part of the text.
inline constexpr Text kNoProject{" Kein Projekt ", " No Project "};

// Status bar panels as they start.
inline constexpr Text kPanelSave{"Speichern", "Save"};
// The leading space is part of the panel text.
inline constexpr Text kPanelTextFormat{" Textformat", " Textformat"};
inline constexpr Text kPanelCount{"Anzahl:", "Count:"};
inline constexpr Text kPanelUsed{"belegt:", "Used:"};
inline constexpr Text kPanelFree{"Frei:", "Free:"};
// The insert and overwrite texts are alternatives with the same leading space.
inline constexpr Text kInsertMode{" Einfügen", " Insert"};
inline constexpr Text kOverwriteMode{" Überschreiben", " Overwrite"};
// %d takes the count to show.
inline constexpr Text kUsedN{" Belegt: %d", " Used: %d"};
inline constexpr Text kFreeN{" Frei: %d", " Free: %d"};

// Port state event: log line, hover title and line.
inline constexpr Text kWrn2011{"WRN2011 QuelixPro Keine PC Schnittstelle ausgewählt", "WRN2011 QuelixPro No PC interface selected"};
// %s takes the interface name.
inline constexpr Text kWrn2012{"WRN2012 QuelixPro PC Schnittstelle %s nicht gefunden", "WRN2012 QuelixPro PC interface %s not found"};
inline constexpr Text kInf2013{"INF2013 QuelixPro PC Schnittstelle %s gefunden", "INF2013 QuelixPro PC interface %s found"};
// %s takes the interface name and %d the address of the connected device.
inline constexpr Text kInf2015{"INF2015 QuelixPro PC Schnittstelle %s mit Gerät Adresse %d verbunden",
                               "INF2015 QuelixPro PC interface %s connected with device address %d"};
// Each of these arrays holds the hover title at index 0 and its line at index 1; kNoteConnected
// has an empty line.
inline constexpr Text kNoteUnknown[] = {{" Keine Schnittstelle definiert", " No interface defined"},
                                        {"Bitte Schnittstelle auswählen", "Please select an interface"}};
inline constexpr Text kNoteNotExist[] = {
    {"Schnittstelle nicht gefunden", "Interface not found"},
    {"Möglicherweise wird ein USB zu Seriell Adapter verwendet, der zurzeit nicht angeschlossen ist. Bitte prüfen",
     "A USB-to-Serial adapter might be in use that is currently not connected. Please check"}};
inline constexpr Text kNoteExist[] = {{"Schnittstelle definiert", "Interface defined"}, {"Keine FAT Verbindung", "No FAT connection"}};
inline constexpr Text kNoteConnected[] = {{"Mit FAT verbunden", "Connected with FAT"}, {"", ""}};

// Program messages.
inline constexpr Text kInf2001{"INF2001 Program %s Version %s vom %s gestartet", "INF2001 Program %s Version %s from %s started"};
// "\r\n" breaks the message into lines; %s is the program name.
inline constexpr Text kErr2059{"ERR2059 Programm %s konnte nicht gestartet werden.\r\nPrüfen Sie, ob es installiert ist.",
                                "ERR2059 Program %s could not be started.\r\nCheck that it is installed."};
inline constexpr Text kInf2040{"INF2040 Edit %s", "INF2040 Edit %s"};
inline constexpr Text kActNew{"Neu", "New"};
inline constexpr Text kActEdit{"Bearbeiten", "Edit"};
inline constexpr Text kActDel{"Löschen", "Delete"};
inline constexpr Text kAboutButton{"Info", "About"};
// %s names the device; the question leaves the device in the project on No.
inline constexpr Text kInf2093DeleteDevice{
    "INF2093 Gerät %s aus dem Projekt löschen?\r\n\r\nSeine Konfiguration und seine Meldungstexte sind nach dem "
    "Speichern nicht mehr im Projekt. Nein lässt das Gerät im Projekt.",
    "INF2093 Delete device %s from the project?\r\n\r\nIts configuration and message texts are no longer in the "
    "project once it is saved. No keeps the device in the project."};
inline constexpr Text kInf2041{"INF2041 Program %s wird beendet", "INF2041 Program %s is being closed"};
// The data folder is shown between > and < so that its start and end are visible in the log.
inline constexpr Text kInf2044{"INF2044 QuelixPro data directory >%s<", "INF2044 QuelixPro data directory >%s<"};
// Logged once for each command-line argument, whether or not it names a file.
inline constexpr Text kInf2045{"INF2045 QuelixPro start parameters >%s<", "INF2045 QuelixPro start parameters >%s<"};
inline constexpr Text kErr2055{"ERR2055 Verbindung konnte nicht hergestellt werden \r\nSchnitstelle %s",
                               "ERR2055 Connection could not be established\r\nInterface %s"};
inline constexpr Text kSaveChanges{"Änderungen im Projekt %s speichern", "Save changes in project %s"};
inline constexpr Text kOverwrite{"Datei %s existiert bereits\r\n\r\nÜberschreiben ?", "File %s already exists\r\n\r\nOverwrite?"};
inline constexpr Text kTemplateMissing{"Vorlage %s nicht gefunden", "Template %s not found"};
inline constexpr Text kPrintMissing{"Druckfunktion ist noch nicht implementiert", "Print function is not yet implemented"};
inline constexpr Text kClearAsk{
    "Alle Meldungen werden zurückgesetzt\r\n\r\nHierzu muß QuelixPro an ein Gerät angeschlossen sein\r\nVEXO-Bus Alle Module erhalten einen Lösch Befehl",
    "All messages will be reset\r\n\r\nQuelixPro must be connected to a device for this\r\nVEXO bus: All modules will receive a delete command"};
// %d is the device.
inline constexpr Text kContrastAsk{"Display Kontrast Gerät %d\r\n\r\nZurückstellen auf Werkseinstellung",
                                   "Display contrast device %d\r\n\r\nReset to factory settings"};
inline constexpr Text kOpenTitle{"Projekt öffnen", "Open project"};
inline constexpr Text kSaveTitle{"Projekt speichern unter", "Save project as"};
// Lists both lower- and upper-case extensions.
inline constexpr Text kProjectFilter{"FAT Projekte (*.qpf *.QPF)", "FAT projects (*.qpf *.QPF)"};
inline constexpr Text kFirmwareTitle{"Auswahl Firmware Datei", "Select Firmware File"};
inline constexpr Text kFlashTitle{"Auswahl Flash Datei", "Select Flash File"};
inline constexpr Text kNotYet{"Dieses Fenster gibt es in dieser Version noch nicht.",
                              "This window is not available in this version yet."};
inline constexpr Text kDevicesWord{"Geräte", "Devices"};

// Firmware: the flash question steers to the update the device supports.
inline constexpr Text kFlashQuestion{
    "Achtung  Das Gerät unterstützt die Funktion Firmware Update\r\nBitte verwenden Sie die Funktion Firmware Update\r\n\r\nZu Firmware Update wechseln ?",
    "Attention  The device supports the firmware update function\r\nPlease use the firmware update function\r\n\r\nSwitch to firmware update?"};

// Device commands.
inline constexpr Text kInf2073{
    "INF2073 Eine Trace- oder Debug-Aufzeichnung belegt die Schnittstelle.\r\n\r\nAufzeichnung beenden und \"%s\" ausführen?",
    "INF2073 A trace or debug recording is using the interface.\r\n\r\nStop the recording and run \"%s\"?"};
// The four outcomes of a device command, each with the command in %s.
inline constexpr Text kInf2074{"INF2074 QuelixPro %s: fertig", "INF2074 QuelixPro %s: done"};
inline constexpr Text kWrn2075{"WRN2075 QuelixPro %s: fertig, mit Warnungen (siehe Protokoll)", "WRN2075 QuelixPro %s: done with warnings (see the log)"};
inline constexpr Text kWrn2076{"WRN2076 QuelixPro %s: abgebrochen", "WRN2076 QuelixPro %s: cancelled"};
inline constexpr Text kErr2077{"ERR2077 QuelixPro %s: fehlgeschlagen", "ERR2077 QuelixPro %s: failed"};
// Shown when closing while a device command still runs.
inline constexpr Text kInf2078{"INF2078 Ein Gerätebefehl läuft noch: er wird abgebrochen; danach das Programm erneut schließen.",
                               "INF2078 A device command is still running: it is being cancelled; close the program again afterwards."};

}  // namespace qx::ui::shelltext
