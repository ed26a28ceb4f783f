/*
 * Each constant holds the German text first and the English one second. The same code (ERR, WRN,
 * INF or DBG plus a number) starts both versions, so log lines match whatever the language. The
 * placeholders are printf-style and are filled in the order shown: %d needs an int and %s a C
 * string.
 */
#pragma once
// Texts of the link (German, English).
#include "model/language.h"

namespace qx::linktext {

// One string: the error detail, shown on the line after the method name.
inline constexpr Text kErr9006{"ERR9006 ComOpenQuelix \r\nFehler %s", "ERR9006 ComOpenQuelix\r\nError %s"};
// Takes the rejected address; the frame builders then use address 0 for the command.
inline constexpr Text kErr9131{"ERR9131 COM Read Konfiguration Falsche Adresse %d",
                               "ERR9131 COM Read configuration Invalid address %d"};
// Takes the exchange's name and its repeat count; ReportRepeats shows this only when there were
// re-sends.
inline constexpr Text kWrn9020{"WRN9020 COM %s Anzahl Stoerungen bei Datenübertragung %d",
                               "WRN9020 COM %s Number of transmission errors: %d"};
// Device number, then the text of what was written; the success counterpart of the FLASH errors
// below.
inline constexpr Text kInf9004{"INF9004 COM Gerät %d Flash >%s< OK", "INF9004 COM Device %d Flash >%s< OK"};
// Has no placeholders, unlike the speed warning that follows.
inline constexpr Text kWrn9001{
    "WRN9001 Warnung\r\n\r\nProblem mit der Schnittstellen Geschwindigkeit \r\nPrüfen Sie die Einstellung",
    "WRN9001 Warning\r\n\r\nProblem with interface speed\r\nPlease check the configuration"};
// Port name, then the requested speed as text; the message names 19200 as the speed in use.
inline constexpr Text kWrn9077{
    "WRN9077 ACHTUNG\r\nCOM Schnittstelle %s unterstützt %s Baud nicht\r\nGeschwindigkeit 19200 Baud",
    "WRN9077 WARNING\r\nCOM Interface %s do not support %s baud\r\nspeed is 19200 Baud"};

// ShowComError, by result.
inline constexpr Text kErr9121{"ERR9121 COM Gerät %d  %s NAK Kommunikationsfehler versuchen Sie es nochmal",
                               "ERR9121 COM Device %d  %s NAK communication error – try again"};
// Like the other ShowComError texts: device number first, then the label of the failed step.
inline constexpr Text kErr9123{"ERR9123 COM Gerät %d  %s \r\nGerät Antwortet nicht.\r\nPrüfen Sie die Konfiguration",
                               "ERR9123 COM Device %d  %s\r\nDevice not responding.\r\nCheck the configuration"};
// Same two arguments; the text for a result no other message covers.
inline constexpr Text kErr9122{"ERR9122 COM Gerät %d  %s unbekannt Kommunikationsfehler versuchen Sie es nochmal",
                               "ERR9122 COM Device %d  %s Unknown communication error – try again"};
// Same arguments; reports bad data.
inline constexpr Text kErr9126{"ERR9126 COM Gerät %d  %s Datenfehler versuchen Sie es nochmal",
                               "ERR9126 COM Device %d  %s Data error – try again"};
// Same arguments; reports a wrong checksum.
inline constexpr Text kErr9124{"ERR9124 COM Gerät %d  %s Fehler Checksumme versuchen Sie es nochmal",
                               "ERR9124 COM Device %d  %s Checksum error – try again"};
inline constexpr Text kErr9125{"ERR9125 COM Gerät %d  %s Kommunikationsfehler versuchen Sie es nochmal",
                               "ERR9125 COM Device %d  %s Communication error – try again"};
// Device number and written item; says the data was not stored, unlike ERR9132, which leaves that
// open.
inline constexpr Text kErr9127{"ERR9127 COM Gerät %d  FLASH >%s< \r\nDaten wurden nicht gespeichert",
                               "ERR9127 COM Device %d  FLASH >%s<\r\nData was not saved"};
// A write frame the device acknowledged but never confirmed: it may or may not have stored it.
inline constexpr Text kErr9132{
    "ERR9132 COM Gerät %d  FLASH >%s< \r\nDas Gerät hat das Speichern nicht bestätigt: ob die Daten gespeichert "
    "wurden, ist unbekannt.\r\nLesen Sie die Daten aus dem Gerät, um zu sehen, was es enthält.",
    "ERR9132 COM Device %d  FLASH >%s<\r\nThe device did not confirm the write: whether the data was saved is "
    "unknown.\r\nRead the data from the device to see what it holds."};
// The user cancelled in the middle of a write, and the text warns that the device may not run.
inline constexpr Text kErr9128{"ERR9128 COM Gerät %d  FLASH >%s< Benutzer Abbruch\r\nGerät nicht Betriebsbereit",
                               "ERR9128 COM Device %d  FLASH >%s< User aborted\r\nDevice is not operational"};
// No placeholders; nothing answered at all.
inline constexpr Text kErr9120{"ERR9120 COM \r\nKeine Verbindung zum Gerät.\r\nPrüfen Sie die Schnittstelle und das Kabel",
                               "ERR9120 COM\r\nNo connection to device.\r\nCheck the interface and cable"};
// Port name only.
inline constexpr Text kErr9129{"ERR9129 COM Schnittstelle %s nicht vorhanden \r\nPrüfen Sie den COM Port",
                               "ERR9129 COM Interface %s not available\r\nCheck the COM port"};

// Opening the port.
inline constexpr Text kErr9140{
    "ERR9140 Keine Berechtigung für die Schnittstelle %s. Sie gehört der Gruppe \"%s\": Benutzer in die Gruppe "
    "aufnehmen (sudo usermod -aG %s $USER) und neu anmelden.",
    "ERR9140 No permission to open the port %s. It belongs to the group \"%s\": add your user to that group "
    "(sudo usermod -aG %s $USER) and log in again."};
// Port name only; the port exists but another program holds it.
inline constexpr Text kErr9141{
    "ERR9141 Die Schnittstelle %s wird von einem anderen Programm benutzt. Das andere Programm beenden und erneut "
    "versuchen.",
    "ERR9141 The port %s is in use by another program. Close the other program and try again."};
// Port name only; the device path is gone.
inline constexpr Text kErr9142{
    "ERR9142 Die Schnittstelle %s ist nicht (mehr) vorhanden. Adapter einstecken oder eine andere Schnittstelle "
    "wählen.",
    "ERR9142 The port %s does not exist (any more). Plug in the adapter or choose another port."};
// Port name first, then the reason the open failed; swapping them would garble the text.
inline constexpr Text kErr9143{"ERR9143 Die Schnittstelle %s lässt sich nicht öffnen (%s). Einstellung prüfen.",
                               "ERR9143 The port %s cannot be opened (%s). Check the settings."};

// Connection.
inline constexpr Text kLblConnect{"Verbindungsaufbau", "Establishing connection"};
// Connected device, then the number of devices on the bus.
inline constexpr Text kInf9002{"INF9002 COM Verbunden mit Gerät %d  Anzahl der Geräte im Bus %d ",
                               "INF9002 COM Connected to device %d  Number of devices on bus: %d"};
// Device number being connected.
inline constexpr Text kInf9001{"INF9001 COM Verbindungsaufbau Gerät %d", "INF9001 COM Establishing connection to device %d"};
// Device number.
inline constexpr Text kInf9036{"INF9036 Gerät %d Lesen Geräte Informationen", "INF9036 Device %d Reading device information"};
// Device number.
inline constexpr Text kInf9022{"INF9022 COM Gerät %d Lesen >READ_DevInfo Informationen<",
                               "INF9022 COM Device %d Reading >READ_DevInfo information<"};
// Device number, then the firmware string as read.
inline constexpr Text kDbg1001{"DBG1001 COM Gerät %d  Aktuelle Firmware >%s<", "DBG1001 COM Device %d  Current firmware >%s<"};
// deviceInfoOK posts this when the checksum is right but "PRO" is missing, and shows ERR9043 with
// it.
inline constexpr Text kErr9130{"ERR9130 COM Konfiguration Daten sind korrupt", "ERR9130 COM Configuration data is corrupted"};
// No placeholders; the trailing line breaks leave room after the text.
inline constexpr Text kErr9043{
    "ERR9043 ACHTUNG  Geraete Konfigurationsfelder sind korrupt!\r\nBitte Programmieren Sie die Konfiguration neu\r\n\r\n",
    "ERR9043 WARNING Device configuration fields are corrupted!\r\nPlease reprogram the configuration\r\n\r\n"};
// Error detail that ended the information read.
inline constexpr Text kErr9064{"ERR9064 ReadDeviceInfo abgebrochen\r\nFehler %s", "ERR9064 ReadDeviceInfo aborted\r\nError %s"};
// Required version first, then the running program's; the padding lines the two values up.
inline constexpr Text kWrn9080{
    "WRN9080 Falsche QuelixPro Version \r\nGerät erfordert Version %s\r\naktuelle Version        %s     \r\n\r\nBitte "
    "aktuelle QuelixPro Version installieren",
    "WRN9080 Incorrect QuelixPro version\r\nDevice requires version: %s\r\nCurrent version:         %s\r\n\r\nPlease "
    "install the correct QuelixPro version"};
// Name of the removed port.
inline constexpr Text kErr9003{"ERR9003 Schnittstelle %s wurde entfernt", "ERR9003 Interface %s has been removed"};
// Device number.
inline constexpr Text kInf9051{"INF9051 Gerät %d Reboot Gerät", "INF9051 Device %d Rebooting device"};
// Error detail that ended the reboot request.
inline constexpr Text kErr9063{"ERR9063 WriteRebootDevice abgebrochen\r\nFehler %s",
                               "ERR9063 WriteRebootDevice aborted\r\nError %s"};

}  // namespace qx::linktext
