/*
 * Holds the captions, hints and messages of the monitor window, its port dialog and its about box
 * as Text constants. Each constant gives the German text first and the English text second;
 * callers pick one with in(lang) or Fmt. A '&' marks the accelerator letter, which the window
 * strips for accessible names and tool tips. Entries with %s are templates that Fmt fills in
 * order. The arrays are read by position.
 */
#pragma once
// Captions and messages of the line monitor's windows, German and English.
#include "model/language.h"

namespace qx::ui::montext {

// Menu titles in the order of the window's menus_ indices 0 to 5, which BuildActions uses as menu
// numbers.
inline constexpr Text kMenuFile{"&Datei", "&File"};
inline constexpr Text kMenuDevice{"&Gerät", "&Device"};
inline constexpr Text kMenuStart{"&Start", "&Start"};
inline constexpr Text kMenuSettings{"&Einstellungen", "&Settings"};
inline constexpr Text kMenuWindow{"&Fenster", "&Window"};
inline constexpr Text kMenuHelp{"&Hilfe", "&Help"};

inline constexpr Text kExit{"&Beenden", "E&xit"};
inline constexpr Text kEspa{"&Tarnwick", "&Tarnwick"};
inline constexpr Text kGsm{"&GSM Monitor", "&GSM Monitor"};
inline constexpr Text kStart{"&Start", "&Start"};
inline constexpr Text kStartHint{"Tarnwick starten", "Start Tarnwick"};
inline constexpr Text kStop{"S&topp", "S&top"};
inline constexpr Text kStopHint{"Tarnwick stoppen", "Stop Tarnwick"};
inline constexpr Text kConfig{"&ESPA Schnittstelle", "&ESPA Interface"};
inline constexpr Text kLogging{"&Protokollieren", "&Logging"};
inline constexpr Text kLoggingHint{"Protokoll Dateien erstellen", "Create log files"};
inline constexpr Text kHexWindow{"&Hex Daten sichtbar", "&Hex data visible"};
inline constexpr Text kEspaWindow{"&ESPA Daten sichtbar", "&ESPA data visible"};
inline constexpr Text kAbout{"&Info über Tarnwick", "&About Tarnwick"};
// The clear button's caption has no accelerator mark.
inline constexpr Text kClear{"Protokoll löschen", "Clear log"};
// Written as a time-stamped info line into all three views and the log after the views are
// cleared.
inline constexpr Text kClearInfo{"Clear Ansicht", "Clear view"};
inline constexpr Text kToolBar{"Werkzeugleiste", "Tool bar"};

// The leading spaces are part of the label text and set the label off from the panel's edge.
inline constexpr Text kHexLabel{"  Hex Daten", "  Hex data"};
// The mode name goes in between.
inline constexpr Text kDataLabel{" %s Daten", " %s data"};
inline constexpr Text kTelegramLabel{" %s Telegramm", " %s telegram"};
// The mode name goes in with a space on each side.
inline constexpr Text kTitle{" %s Monitor ", " %s Monitor "};
inline constexpr Text kHexView{"Hex Daten", "Hex data"};
inline constexpr Text kDataView{"Daten", "Data"};
inline constexpr Text kTelegramView{"Telegramme", "Telegrams"};

// Texts for status panel 0, chosen by whether the line is listening with an open port.
inline constexpr Text kDisconnected{"getrennt", "disconnected"};
inline constexpr Text kConnected{"verbunden", "connected"};
// Six entries, one per status panel 0 to 5, used as the panels' accessible names.
inline constexpr Text kPanelNames[] = {{"Verbindung", "Connection"},   {"Schnittstelle", "Port"},
                                       {"Parameter", "Parameters"},    {"Leitungsstatus", "Line status"},
                                       {"Modemleitung", "Modem line"}, {"Status", "Status"}};

inline constexpr Text kCfgTitle{"Konfiguration ESPA Schnittstelle", "ESPA Interface Configuration"};
inline constexpr Text kCfgPort{"Schnittstelle", "Port"};
inline constexpr Text kCfgBaud{"Baudrate", "Baud rate"};
inline constexpr Text kCfgDataBits{"Datenbits", "Data bits"};
inline constexpr Text kCfgParity{"Parität", "Parity"};
inline constexpr Text kCfgStopBits{"Stoppbits", "Stop bits"};
inline constexpr Text kCfgSave{"&Sichern", "&Save"};
inline constexpr Text kCfgCancel{"&Abbrechen", "&Cancel"};
// Headers in the order FillPorts fills each row: path, description, by-id path.
inline constexpr Text kCfgColumns[] = {{"Schnittstelle", "Port"}, {"Adapter", "Adapter"}, {"Fester Name", "Stable name"}};

inline constexpr Text kAboutTitle{"Info über Tarnwick", "About Tarnwick"};
inline constexpr Text kAboutPurpose{"ESPA und GSM Leitungsmonitor", "ESPA and GSM line monitor"};
inline constexpr Text kAboutVersion{"Version : %s", "Version : %s"};
inline constexpr Text kAboutDate{"Erstellt am %s", "Built on %s"};
inline constexpr Text kAboutOk{"OK", "OK"};

// The first %s takes the settings file path and the second the reason returned by the failed save.
inline constexpr Text kErrSettingsNotSaved{
    "ERR9260 Die Einstellungen konnten nicht in %s gespeichert werden (%s). Schreibrechte des Ordners prüfen.",
    "ERR9260 The settings could not be saved to %s (%s). Check the write permissions of the folder."};

}  // namespace qx::ui::montext
