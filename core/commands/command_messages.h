/*
 * Holds the message texts of the device commands as constexpr Text pairs, German first and English
 * second, for callers to pick by language. Most texts start with a code such as WRN2018 or
 * ERR2014; the code is part of the text and is the only thing that tells apart texts with the same
 * wording, such as kErr2014 and kErr2044. Placeholders are printf style, %d and %s, and both
 * languages keep them in the same order, so one argument list fits either. Each \r\n pair breaks a
 * message into lines, and a doubled pair leaves a blank line before the advice that follows.
 */
#pragma once
// Texts of the device commands: reads and writes of devices, bus and project, restarts (German, English).
#include "model/language.h"

namespace qx::cmdtext {

// Single blocks without a device record: warning lines.
inline constexpr Text kWrn2018{"WRN2018 QuelixPro Ruhetext Definition kann nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2018 QuelixPro idle text definition cannot be read as no devices are configured"};
// The read warnings in this group differ only in the block they name; none of them takes an
// argument or a line break.
inline constexpr Text kWrn2023{"WRN2023 QuelixPro LZ können nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2023 QuelixPro LZ cannot be read as no devices are configured"};
inline constexpr Text kWrn2024{"WRN2024 QuelixPro Bluetooth Benutzer können nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2024 QuelixPro Bluetooth users cannot be read as no devices are configured"};
inline constexpr Text kWrn2025{"WRN2025 QuelixPro Bereichs Definition kann nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2025 QuelixPro zone definition cannot be read as no devices are configured"};
inline constexpr Text kWrn2026{"WRN2026 QuelixPro zelvarQ Definition kann nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2026 QuelixPro zelvarQ definition cannot be read as no devices are configured"};
inline constexpr Text kWrn2027{"WRN2027 QuelixPro Espa Definition kann nicht gelesen werden da keine Geräte konfiguriert",
                               "WRN2027 QuelixPro ESPA definition cannot be read as no devices are configured"};
// Write counterpart of the read warnings; kWrn2028 to kWrn2037 name the same blocks as the read
// warnings above, in the same order.
inline constexpr Text kWrn2015{"WRN2015 QuelixPro Konfiguration kann nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2015 QuelixPro configuration cannot be written as no devices are configured"};
inline constexpr Text kWrn2028{"WRN2028 QuelixPro Ruhetexte können nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2028 QuelixPro idle texts cannot be written as no devices are configured"};
inline constexpr Text kWrn2033{"WRN2033 QuelixPro LZ können nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2033 QuelixPro LZ cannot be written as no devices are configured"};
inline constexpr Text kWrn2034{"WRN2034 QuelixPro Bluetooth User können nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2034 QuelixPro Bluetooth users cannot be written as no devices are configured"};
inline constexpr Text kWrn2035{"WRN2035 QuelixPro Bereiche können nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2035 QuelixPro zones cannot be written as no devices are configured"};
inline constexpr Text kWrn2036{"WRN2036 QuelixPro zelvarQ kann nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2036 QuelixPro zelvarQ cannot be written as no devices are configured"};
inline constexpr Text kWrn2037{"WRN2037 QuelixPro ESPA kann nicht geschrieben werden da keine Geräte konfiguriert",
                               "WRN2037 QuelixPro ESPA cannot be written as no devices are configured"};
// The only warning of this group about a restart rather than a read or a write.
inline constexpr Text kWrn2038{"WRN2038 QuelixPro Reboot nicht möglich, da keine Geräte konfiguriert",
                               "WRN2038 QuelixPro restart not possible as no devices are configured"};

// Single block writes that failed.
inline constexpr Text kErr2014{"ERR2014 Problem beim Schreiben der Konfigurations Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2014 Problem writing the configuration data\r\n\r\nPlease try again"};
// Unlike the other failed writes, it adds a warning word after the code, ACHTUNG or WARNING.
inline constexpr Text kErr2026{"ERR2026 ACHTUNG Problem beim Schreiben der Ruhetexte\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2026 WARNING Problem writing the idle texts\r\n\r\nPlease try again"};
inline constexpr Text kErr2028{"ERR2028 Problem beim Schreiben der LZ Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2028 Problem writing the LZ data\r\n\r\nPlease try again"};
inline constexpr Text kErr2029{"ERR2029 Problem beim Schreiben der Bluetooth User Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2029 Problem writing the Bluetooth user data\r\n\r\nPlease try again"};
inline constexpr Text kErr2030{"ERR2030 Problem beim Schreiben der Bereiche\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2030 Problem writing the zones\r\n\r\nPlease try again"};
inline constexpr Text kErr2031{"ERR2031 Problem beim Schreiben der zelvarQ Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2031 Problem writing the zelvarQ data\r\n\r\nPlease try again"};
inline constexpr Text kErr2032{"ERR2032 Problem beim Schreiben der ESPA Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2032 Problem writing the ESPA data\r\n\r\nPlease try again"};
// Concerns message texts rather than a configuration block; otherwise the wording matches the
// other failed writes.
inline constexpr Text kErr2033{"ERR2033 Problem beim Schreiben der Meldungstexte\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2033 Problem writing the message texts\r\n\r\nPlease try again"};
// Concerns project information rather than a device block, with the same layout: a statement, a
// blank line, then the advice.
inline constexpr Text kErr2046{"ERR2046 Problem beim Schreiben der Projekt Informationen\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2046 Problem writing the project information\r\n\r\nPlease try again"};

// Reading a device's configuration into a slot.
inline constexpr Text kErr2015{"ERR2015 Konfiguration konnte nicht gelesen werden\r\nGerät ist nicht Betriebsbereit ",
                               "ERR2015 Configuration could not be read\r\nDevice is not ready "};
// Takes two %d, the interface device count first and then the device address; the text says the
// count is raised to the address.
inline constexpr Text kErr2016{"ERR2016 Interface Geräte Anzahl %d\r\nist kleiner als Geraeteadresse %d\r\nAnzahl wird auf Adresse gesetzt. Bitte prüfen",
                               "ERR2016 Interface device count %d\r\nis smaller than device address %d\r\nCount is set to the address. Please check"};
// Takes one %d, the rejected count, and states that it becomes 1.
inline constexpr Text kWrn2021{"WRN2021 ReadConfig Geräte Anzahl %d ungültig wird auf 1 gesetzt",
                               "WRN2021 ReadConfig device count %d invalid, set to 1"};
inline constexpr Text kWrn2022{"WRN2022 ReadConfig Geräte Adresse %d ungültig wird auf 1 gesetzt",
                               "WRN2022 ReadConfig device address %d invalid, set to 1"};
// Ends in a question, so it reads as a yes/no prompt; its %d is the invalid address.
inline constexpr Text kErr2017{"ERR2017 Geraete Adresse %d ist ungültig\r\nAdresse wird auf 1 gesetzt \r\nAdresse korrigieren ?",
                               "ERR2017 Device address %d is invalid\r\nAddress is set to 1 \r\nCorrect the address?"};
// Takes the same %d as kErr2017, but as a plain statement with no question.
inline constexpr Text kErr2013{"ERR2013  Geraete Adresse %d ist ungültig\r\nGerät ist nicht Betriebsbereit ",
                               "ERR2013  Device address %d is invalid\r\nDevice is not ready "};
// Takes no argument; the new address 1 is written into the text itself.
inline constexpr Text kInf2026{"INF2026 Adresse wurde auf 1 gesetzt", "INF2026 Address was set to 1"};

// Bus and project reads.
inline constexpr Text kErr2018{"ERR2018 QuelixPro Fehler keine Verbindung zum angeschlossenen Gerät ",
                               "ERR2018 QuelixPro error no connection to the connected device "};
// Multi-line form beside the one-line kErr2018 above, adding the advice to check the connection.
inline constexpr Text kErr2019{"ERR2019 Fehler Keine Verbindung zu einem Gerät!\r\nPrüfen Sie die Verbindung\r\n",
                               "ERR2019 Error no connection to a device!\r\nPlease check the connection\r\n"};
// One line, no argument; it names the "use address 0" switch that kErr2047 asks the user to turn
// on.
inline constexpr Text kInf2027{"INF2027 INFO ReadProjekt Adresse 0 benutzen wird deaktiviert",
                               "INF2027 INFO ReadProject use address 0 is switched off"};
// Pairs with kErr2021 as kErr2018 pairs with kErr2019: one line, then a longer form with advice.
inline constexpr Text kErr2020{"ERR2020 QuelixPro Fehler Verbindung zum angeschlossenen Gerät verloren",
                               "ERR2020 QuelixPro error connection to the connected device lost"};
inline constexpr Text kErr2021{"ERR2021  Fehler Verbindung nur zum angeschlssenem Gerät verloren \r\n\r\nPrüfen sie die Schnittstelle\r\n\r\n",
                               "ERR2021  Error connection to the connected device lost \r\n\r\nPlease check the interface\r\n\r\n"};
// Its one %d is the device number; kErr2023 repeats it in a multi-line form with a hint about the
// bus.
inline constexpr Text kErr2022{"ERR2022 Fehler im VEXOBUS!  Verbindung nur zum angeschlssenem Gerät %d",
                               "ERR2022 Error in the VEXOBUS!  Connection only to the connected device %d"};
inline constexpr Text kErr2023{"ERR2023 Fehler im VEXOBUS!\r\nVerbindung nur zum angeschlssenem Gerät %d\r\n\r\nUm auf andere Geräte zuzugreifen prüfen sie den VEXO-Bus\r\n\r\n",
                               "ERR2023 Error in the VEXOBUS!\r\nConnection only to the connected device %d\r\n\r\nTo reach other devices please check the VEXO bus\r\n\r\n"};
// Short form of the cancel; kErr2025 adds that the configuration was not read in full and asks for
// a repeat.
inline constexpr Text kErr2024{"ERR2024 QuelixPro Datenübertragung Abbruch durch Benutzer",
                               "ERR2024 QuelixPro data transfer cancelled by the user"};
inline constexpr Text kErr2025{"ERR2025 Benutzer Abbruch!\r\nKonfiguration nicht komplett gelesen \r\n\r\nBitte wiederholen Sie den Vorgang\r\n\r\n",
                               "ERR2025 User cancel!\r\nConfiguration not completely read \r\n\r\nPlease repeat the operation\r\n\r\n"};
// This and kWrn2016 are one-line warnings without arguments, for a missing project file name and a
// missing project name.
inline constexpr Text kWrn2016{"WRN2016 READ Gerät hat keinen Projekt Dateinamen", "WRN2016 READ device has no project file name"};
inline constexpr Text kWrn2017{"WRN2017 READ Gerät hat keinen Projeknamen", "WRN2017 READ device has no project name"};
// Takes two %d in order: the device connected to, then the device selected.
inline constexpr Text kInf2034{"INF2034 Ungültige Auswahl \r\n\r\nSie sind mit Gerät %d verbunden\r\nund haben Gerät %d ausgewählt\r\nBitte korrigieren ",
                               "INF2034 Invalid selection \r\n\r\nYou are connected to device %d\r\nand have selected device %d\r\nPlease correct "};
// Asked as a question; kInf2036 states instead that these texts must be read at the device.
inline constexpr Text kInf2035{"INF2035 Konfiguration beinhaltet Quelix Texte \r\n\r\nSollen die Quelix Texte auch gelesen werden? ",
                               "INF2035 Configuration contains Quelix texts \r\n\r\nShall the Quelix texts be read too? "};
inline constexpr Text kInf2036{"INF2036 Konfiguration beinhaltet Quelix Texte \r\n\r\nQuelix Texte müssen direkt am Gerät gelesen werden ",
                               "INF2036 Configuration contains Quelix texts \r\n\r\nQuelix texts must be read directly at the device "};

// Texts.
inline constexpr Text kWrn2039{"WRN2039 Program Meldungstexte lesen nicht über VEXO-Bus",
                               "WRN2039 Program reading message texts not over the VEXO bus"};
// Multi-line form of the one-line kWrn2039 above; its %d is the device that must be connected
// directly.
inline constexpr Text kWrn2040{"WRN2040 Meldungstexte lesen nicht über VEXO-Bus\r\n\r\nGerät muß direkt mit QuelixPro verbunden sein\r\nIn diesem Fall Gerät %d ",
                               "WRN2040 Reading message texts not over the VEXO bus\r\n\r\nThe device must be connected directly to QuelixPro\r\nIn this case device %d "};
// Names the step in its text; kErr8033 covers a missing selected device in a two-part form without
// the step name.
inline constexpr Text kErr2049{"ERR2049 ReadTexteExecute Kein Gerät aktiv", "ERR2049 ReadTexteExecute no device active"};
inline constexpr Text kErr8033{"ERR8033 Meldungstexte können nicht gelesen werden\r\n\r\nIm QuelixPro ist kein Gerät ausgewählt",
                               "ERR8033 Message texts cannot be read\r\n\r\nNo device is selected in QuelixPro"};
// Write-side pair of kWrn2039 and kWrn2040, raised as errors; kErr2052 takes the device number as
// its %d.
inline constexpr Text kErr2051{"ERR2051 Meldungstexte schreiben nicht über VEXO-Bus",
                               "ERR2051 Writing message texts not over the VEXO bus"};
inline constexpr Text kErr2052{"ERR2052 Meldungstexte schreiben nicht über VEXO-Bus\r\n\r\nGerät muß direkt mit QuelixPro verbunden sein\r\nIn diesem Fall Gerät %d",
                               "ERR2052 Writing message texts not over the VEXO bus\r\n\r\nThe device must be connected directly to QuelixPro\r\nIn this case device %d"};
// Write-side match of kErr2049, as kErr2054 is of kErr8033.
inline constexpr Text kErr2053{"ERR2053 WriteTexteExecute Kein Gerät aktiv", "ERR2053 WriteTexteExecute no device active"};
inline constexpr Text kErr2054{"ERR2054 Meldungstexte können nicht geschrieben werden\r\n\r\nIm QuelixPro ist kein Gerät ausgewählt",
                               "ERR2054 Message texts cannot be written\r\n\r\nNo device is selected in QuelixPro"};
inline constexpr Text kInf2039{"INF2039 Schreiben der Quelix Texte starten ", "INF2039 Start writing the Quelix texts "};

// Restarts.
inline constexpr Text kInf2031{"INF2031 %s auf Adresse %d neu starten ?", "INF2031 Restart %s at address %d?"};
// kInf2029, kInf2030, kInf2028 and kInf2043 read alike and, like kInf2031 above, take %s and then
// %d; only their codes differ.
inline constexpr Text kInf2029{"INF2029 QuelixPro Reboot Gerät %s an Adresse %d", "INF2029 QuelixPro restart device %s at address %d"};
inline constexpr Text kInf2030{"INF2030 QuelixPro Reboot Gerät %s an Adresse %d", "INF2030 QuelixPro restart device %s at address %d"};
inline constexpr Text kInf2028{"INF2028 QuelixPro Reboot Gerät %s an Adresse %d", "INF2028 QuelixPro restart device %s at address %d"};
inline constexpr Text kInf2043{"INF2043 QuelixPro Reboot Gerät %s an Adresse %d", "INF2043 QuelixPro restart device %s at address %d"};
// Takes two %d: the blocks written, then the total.
inline constexpr Text kWrn2070{"WRN2070 %d von %d Blöcken geschrieben", "WRN2070 %d of %d blocks written"};
// Has no code and opens with "; ", so it reads as a tail added after another text; its %s names
// what was not restarted.
inline constexpr Text kWrn2071{"; nicht neu gestartet: %s (die geschriebene Konfiguration gilt erst nach einem Neustart)",
                               "; not restarted: %s (the configuration written takes effect only after a restart)"};
// Takes two %d, the texts read and then the texts expected, and asks whether the partial set
// should go into the project anyway.
inline constexpr Text kWrn2079{
    "WRN2079 Nur %d von %d Texten wurden gelesen.\r\n\r\nDie gelesenen Texte trotzdem ins Projekt übernehmen? Werden sie "
    "später geschrieben, fehlen die übrigen Texte im Gerät.",
    "WRN2079 Only %d of %d texts were read.\r\n\r\nTake the texts read into the project anyway? Written back later, "
    "the device would lose the other texts."};
// Takes the same two counts in the same order, as a one-line statement.
inline constexpr Text kWrn2080{"WRN2080 Unvollständig: %d von %d Texten gelesen", "WRN2080 Incomplete: %d of %d texts read"};
// Fragments without a code: kDeviceAt takes a number and then a string in parentheses, and
// kDeviceNumber takes only the number.
inline constexpr Text kDeviceAt{"Gerät %d (%s)", "device %d (%s)"};
inline constexpr Text kDeviceNumber{"Gerät %d", "device %d"};
// Takes four arguments in order: a device name, its project address, the address written to, and a
// name again; it ends as a question.
inline constexpr Text kWrn2072{
    "WRN2072 Gerät \"%s\" hat im Projekt die Adresse %d, geschrieben wird aber an das Gerät mit Adresse %d.\r\n"
    "Dieses Gerät bekommt dann die Daten (und die Adresse) von \"%s\".\r\n\r\nTrotzdem schreiben?",
    "WRN2072 Device \"%s\" has address %d in the project, but the write goes to the device at address %d.\r\n"
    "That device then gets the data (and the address) of \"%s\".\r\n\r\nWrite anyway?"};
// Carries no code, like kDeviceAt, kDeviceNumber and kWrn2071.
inline constexpr Text kWriteConfigAsk{"Schreiben der Konfiguration starten", "Start writing configuration"};
// Same wording as kErr2014, as kErr2045 is kErr2026 without its warning word.
inline constexpr Text kErr2044{"ERR2044 Problem beim Schreiben der Konfigurations Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2044 Problem writing the configuration data\r\n\r\nPlease try again"};
inline constexpr Text kErr2045{"ERR2045 Problem beim Schreiben der Ruhetexte\r\n\r\nVersuchen sie es noch einmal",
                               "ERR2045 Problem writing the idle texts\r\n\r\nPlease try again"};

// Write device and write project.
inline constexpr Text kDbg2025{"DBG2025 DEBUG Verbunden mit %d schreibe Konfiguration in Gerät %d",
                               "DBG2025 DEBUG Connected to %d writing configuration to device %d"};
// No argument; the advice after the blank line points to the switch named in kInf2027.
inline constexpr Text kErr2047{"ERR2047 Problem Zieladresse existiert nicht im VEXO Bus\r\n\r\nSie können in das verbundene Gerät schreiben\r\nHierzu aktivieren sie Adresse 0 benutzen",
                               "ERR2047 Problem: the target address does not exist on the VEXO bus\r\n\r\nYou can write to the connected device\r\nTo do so, switch on use address 0"};
// Its one %d is the device whose configuration holds the error.
inline constexpr Text kErr2035{"ERR2035 Programmierung Abgebrochen\r\nFehler in der Konfiguration Gerät %d\r\nBitte korrigieren und erneut schreiben",
                               "ERR2035 Programming aborted\r\nError in the configuration of device %d\r\nPlease correct and write again"};
// Like kDbg2025 above, these DEBUG lines carry no line breaks; each takes only the device number
// as %d.
inline constexpr Text kDbg2026{"DBG2026 DEBUG Gerät %d schreibe Konfiguration", "DBG2026 DEBUG device %d writing configuration"};
inline constexpr Text kDbg2027{"DBG2027 DEBUG Gerät %d schreibe LZ Zuweisung", "DBG2027 DEBUG device %d writing LZ assignment"};
inline constexpr Text kDbg2028{"DBG2028 DEBUG Gerät %d schreibe Bereichs Zuweisung", "DBG2028 DEBUG device %d writing zone assignment"};
inline constexpr Text kDbg2029{"DBG2029 DEBUG Gerät %d schreibe zelvarQ Konfiguration", "DBG2029 DEBUG device %d writing zelvarQ configuration"};
inline constexpr Text kDbg2030{"DBG2030 DEBUG Gerät %d schreibe ESPA Konfiguration", "DBG2030 DEBUG device %d writing ESPA configuration"};
// Write-side versions of kInf2035 and kInf2036: first the question, then the statement.
inline constexpr Text kInf2037{"INF2037 Konfiguration beinhaltet Quelix Texte \r\n\r\nSollen die Quelix Texte auch geschrieben werden? ",
                               "INF2037 Configuration contains Quelix texts \r\n\r\nShall the Quelix texts be written too? "};
inline constexpr Text kInf2038{"INF2038 Konfiguration beinhaltet Quelix Texte \r\n\r\nQuelix Texte müssen direkt am Gerät übertragen werden ",
                               "INF2038 Configuration contains Quelix texts \r\n\r\nQuelix texts must be transferred directly at the device "};
inline constexpr Text kErr8032{"ERR8032 Problem beim Schreiben der Daten\r\n\r\nVersuchen sie es noch einmal",
                               "ERR8032 Problem writing the data\r\n\r\nPlease try again"};
// One line, no argument, with a trailing blank kept in both languages.
inline constexpr Text kErr2034{"ERR2034 QuelixPro Konfiguration ist leer ", "ERR2034 QuelixPro configuration is empty "};
inline constexpr Text kErr2057{"ERR2057 Problem in der VEXO Konfiguration\r\nBeheben und wiederholen",
                               "ERR2057 Problem in the VEXO configuration\r\nCorrect it and repeat"};
// One of two DBG texts here without arguments, along with kDbg2022.
inline constexpr Text kDbg2013{"DBG2013 QuelixPro Projekt Informationen geändert", "DBG2013 QuelixPro project information changed"};
// Takes two %d: the device count on the first line, then the one on the QPF line; the blanks after
// QPF line the numbers up under each other.
inline constexpr Text kErr2036{"ERR2036 Anzahl der Geräte stimmt nicht \r\n\r\nQuelixPro %d Geräte\r\nQPF       %d Geräte",
                               "ERR2036 The number of devices does not match \r\n\r\nQuelixPro %d devices\r\nQPF       %d devices"};
// kDbg2014 to kDbg2021 each take the device number as their only %d.
inline constexpr Text kDbg2014{"DBG2014 QuelixPro Gerät %d Geräte Information geändert", "DBG2014 QuelixPro device %d device information changed"};
inline constexpr Text kDbg2015{"DBG2015 QuelixPro Gerät %d Konfiguration geändert", "DBG2015 QuelixPro device %d configuration changed"};
inline constexpr Text kDbg2017{"DBG2017 QuelixPro Gerät %d Meldungskonfiguration geändert", "DBG2017 QuelixPro device %d message configuration changed"};
inline constexpr Text kDbg2016{"DBG2016 QuelixPro Gerät %d Konfiguration wird geschrieben", "DBG2016 QuelixPro device %d configuration is written"};
inline constexpr Text kDbg2018{"DBG2018 QuelixPro Gerät %d LZ Zuweisung geändert", "DBG2018 QuelixPro device %d LZ assignment changed"};
inline constexpr Text kDbg2019{"DBG2019 QuelixPro Gerät %d Bereichs Zuweisung geändert", "DBG2019 QuelixPro device %d zone assignment changed"};
inline constexpr Text kDbg2020{"DBG2020 QuelixPro Gerät %d zelvarQ Konfiguration geändert", "DBG2020 QuelixPro device %d zelvarQ configuration changed"};
inline constexpr Text kDbg2021{"DBG2021 QuelixPro Gerät %d ESPA Konfiguration geändert", "DBG2021 QuelixPro device %d ESPA configuration changed"};
inline constexpr Text kDbg2022{"DBG2022 QuelixPro Projekt Konfiguration wurde geschrieben", "DBG2022 QuelixPro project configuration was written"};
// Shown once per write with the planned changes; the user confirms before anything is sent.
inline constexpr Text kInf2050{"INF2050 Folgende Blöcke werden geschrieben:\r\n%s\r\nSchreiben starten?",
                               "INF2050 The following blocks will be written:\r\n%s\r\nStart writing?"};
// Takes no argument, unlike the %s list of kInf2050, and asks nothing.
inline constexpr Text kInf2051{"INF2051 Keine Änderungen: es wird nichts geschrieben", "INF2051 No changes: nothing is written"};
// Its %s follows on its own line, after the statement that nothing was written.
inline constexpr Text kErr2058{"ERR2058 Sicherung des Busstands konnte nicht gespeichert werden: nichts geschrieben\r\n%s",
                               "ERR2058 The backup of the bus could not be saved: nothing was written\r\n%s"};

}  // namespace qx::cmdtext
