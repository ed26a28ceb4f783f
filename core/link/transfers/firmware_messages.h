/*
 * Bilingual texts for the firmware update and the boot-mode flash, each a Text with the German
 * wording first and the English second. `Fmt` fills their printf-style placeholders, so the order
 * and kind of `%s` and `%d` in both languages must match what the callers pass. The update in
 * firmware_transfers.cpp uses the update group, the erase-or-keep decision and the attempt loop of
 * the flash use the flash group, and the remaining codes label the boot loader's own steps and
 * failures.
 */
#pragma once
// Texts of the firmware update and the boot-mode flash (German, English).
#include "model/language.h"

namespace qx::fwlink {

// Filled with the device's name first and the file's device name second. `checkDevice` passes
// `target` (the connected device) before `source` (the file). The dialog is Yes/No, and only Yes
// goes on.
inline constexpr Text kCheckType{
    "Gerät und Programmierdatei stimmen nicht überein\r\nGefundenes Gerät  : %s\r\nDatei ist für ein : %s\r\n\r\n"
    "Eventuell funktioniert das Gerät nicht mehr\r\nMit FLASH Programmierung fortfahren ?",
    "Device and programming file do not match\r\nDetected device:  %s\r\nFile is for:      %s\r\n\r\nThe device may "
    "no longer function correctly\r\nContinue with FLASH programming?"};
// Four `%s` in order: the device's manufacturer and panel, then the file's manufacturer and panel.
inline constexpr Text kCheckMaker{
    "Hersteller oder Zentralle stimmen nicht überein\r\nIST  Hersteller: %s   Zentrale: %s\r\nNEU  Hersteller: %s   "
    "Zentrale: %s\r\n\r\nMit FLASH Programmierung fortfahren ?",
    "Manufacturer or protocol do not match\r\nCURRENT Manufacturer: %s   Panel: %s\r\nNEW     Manufacturer: %s   "
    "Panel: %s\r\n\r\nContinue with FLASH programming?"};

// Update.
inline constexpr Text kErr9086Op{"WriteFirmware", "WriteFirmware"};
// Progress label that `execWriteFirmware` shows once the device check and the file both passed.
inline constexpr Text kInf9052{"INF9052 Firmware Programmierung", "INF9052 Firmware programming"};
// `%d` is the block count after the frame that was just confirmed when Cancel was seen, which is
// the same number stored as blocks taken.
inline constexpr Text kWrn9025{"WRN9025 WriteFirmware Benutzer Abbruch bei Block %d",
                               "WRN9025 WriteFirmware user aborted at block %d"};

// The device took every block but did not confirm the vector table, the frame that makes it start the new image.
inline constexpr Text kWrn9381{
    "WRN9381 Das Gerät hat den letzten Rahmen des Updates (die Vektortabelle) nicht bestätigt: ob es die neue "
    "Firmware ausführt, ist nicht bekannt.\r\nLesen Sie die Geräteinformationen (Gerät lesen, oder quelix info), um "
    "zu sehen, welche Firmware es ausführt; ist es noch die alte oder antwortet es nicht, das Update wiederholen oder "
    "die Firmware flashen.",
    "WRN9381 The device did not confirm the last frame of the update (the vector table): whether it runs the new "
    "firmware is not known.\r\nRead the device information (Read device, or quelix info) to see which firmware it "
    "runs; if it is still the old one or it does not answer, update again or flash the firmware."};

// An update that stopped after the device was told to take one.
inline constexpr Text kWrn9386{
    "WRN9386 Das Update endete nach %d von %d Blöcken: das Gerät hat die neue Firmware nicht ganz erhalten. Es "
    "arbeitet mit der bisherigen Firmware weiter oder, wenn es schon Blöcke gespeichert hat, mit keiner lauffähigen."
    "\r\nLesen Sie die Geräteinformationen (Gerät lesen, oder quelix info); antwortet das Gerät nicht, die Firmware "
    "flashen.",
    "WRN9386 The update ended after %d of %d blocks: the device did not receive the whole new firmware. It goes on "
    "with its previous firmware or, if it stored blocks already, with none that works.\r\nRead the device "
    "information (Read device, or quelix info); if the device does not answer, flash the firmware."};

// Flash.
inline constexpr Text kKeepConfig{
    "ACHTUNG Die bestehende Konfiguration beibehalten ?\r\n\r\nBei Nein wird die Standard Konfiguration der Firmware "
    "Datei geladen",
    "WARNING Keep the existing configuration?\r\n\r\nIf No is selected, the default configuration from the firmware "
    "file will be loaded"};
// Shown as a warning when the device reports a release below 4. The parameter block is then erased
// whatever the user or the options chose.
inline constexpr Text kTooOldToKeep{
    "Geräte Firmware zu alt. \r\nErhalt der Konfiguration wird nicht unterstützt \r\n\r\nKonfiguration wird gelöscht",
    "Device firmware is out of date.\r\nRetaining the configuration is not supported.\r\n\r\nConfiguration will be "
    "deleted"};
// Asked as OK/Cancel before every flash attempt. Cancel ends the flash with no further attempt.
inline constexpr Text kPressBoot{
    "BOOT drücken dann RESET drücken loslassen\r\nProgrammierung starten\r\nBOOT loslassen\r\n\r\nOK startet die "
    "Programmierung",
    "Press BOOT, then press and release RESET\r\nStart programming\r\nRelease BOOT\r\n\r\nOK starts the programming"};
// `%d` is the whole seconds one attempt took, truncated. It is logged and posted after every
// attempt, including failed ones.
inline constexpr Text kInf9043{"INF9043 FLASH Firmware  beendet nach %d Sekunden",
                               "INF9043 FLASH firmware finished after %d seconds"};
// Yes starts another attempt. Without a limit in the options, this question is the only thing that
// ends a series of failures.
inline constexpr Text kErr9030{"ERR9030 Firmware Update fehlgeschlagen\r\nNochmal versuchen?",
                               "ERR9030 Firmware update failed\r\nTry again?"};

// Boot-mode steps.
inline constexpr Text kDbg9001{"DBG9001 COM Starte Flash Programmierung", "DBG9001 COM Starting flash programming"};
// Progress labels of the boot-mode steps: initialization, erasure, loading.
inline constexpr Text kLblInit{"Initialisierung", "Initialization"};
inline constexpr Text kLblErase{"Speicher löschen", "Clear memory"};
inline constexpr Text kLblLoad{"Programm laden", "Load program"};
inline constexpr Text kDbg9002{"DBG9002 COM FLASH Vektor Table OK", "DBG9002 COM FLASH vector table OK"};
inline constexpr Text kDbg9003{"DBG9003 COM FLASH Programmierung beendet  OK", "DBG9003 COM FLASH programming completed OK"};
// Same wording as the update's WRN9025, under the boot-mode code.
inline constexpr Text kWrn9003{"WRN9003 WriteFirmware Benutzer Abbruch bei Block %d",
                               "WRN9003 WriteFirmware User aborted at block %d"};
inline constexpr Text kErr9007{"ERR9007 Fehler Initialisierung nicht möglich", "ERR9007 Error Initialization failed"};
inline constexpr Text kErr9008{"ERR9008 Fehler Gerät reagiert nicht auf Start Programmierung",
                               "ERR9008 Error Device not responding to start programming"};
// From here to ERR9022, each text names the boot loader step that failed. It is a single error
// line with no question attached.
inline constexpr Text kErr9009{"ERR9009 Fehler beim Read (Write Line Size)", "ERR9009 Error during read (Write Line Size)"};
inline constexpr Text kErr9010{"ERR9010 Fehler bei device selection", "ERR9010 Error during device selection"};
inline constexpr Text kErr9011{"ERR9011 Fehler bei selection Clock Mode", "ERR9011 Error during clock mode selection"};
inline constexpr Text kErr9012{"ERR9012 Fehler bei Setting Baud Rate", "ERR9012 Error setting baud rate"};
inline constexpr Text kErr9013{"ERR9013 Fehler bei ACK of Baud Rate", "ERR9013 Error ACK of baud rate"};
inline constexpr Text kErr9014{"ERR9014 Fehler bei Start of Programming", "ERR9014 Error starting programming"};
inline constexpr Text kErr9015{"ERR9015 Fehler Code ID Protection falsch", "ERR9015 Error Code ID protection invalid"};
inline constexpr Text kErr9016{"ERR9016 Fehler Code ID Protection", "ERR9016 Error Code ID protection"};
inline constexpr Text kErr9017{"ERR9017 Fehler bei End of Set Data", "ERR9017 Error at end of set data"};
// `%s` is the block the erasure failed on. ERR9019 is the same for the parameter block.
inline constexpr Text kErr9018{"ERR9018 Fehler bei Block %s löschen", "ERR9018 Error deleting block %s"};
inline constexpr Text kErr9019{"ERR9019 Fehler bei Konfig Block %s löschen", "ERR9019 Error deleting config block %s"};
inline constexpr Text kErr9020{"ERR9020 Fehler bei Prepare to write to User Area",
                               "ERR9020 Error preparing write to user area"};
inline constexpr Text kErr9021{"ERR9021 Fehler beim Laden des Kernels", "ERR9021 Error loading kernel"};
inline constexpr Text kErr9022{"ERR9022 Fehler beim Laden der Vektor Tabelle", "ERR9022 Error loading vector table"};
// The boot loader wants the ID code, but none could be loaded (the data file is missing or malformed).
inline constexpr Text kErr9172{
    "ERR9172 Das Gerät verlangt den ID Code, aber die Datei System/BootIdCode.txt fehlt oder ist ungültig.\r\nGültige "
    "Datei in den Ordner System des Datenverzeichnisses legen und erneut flashen.",
    "ERR9172 The device asks for its ID code, but the file System/BootIdCode.txt is missing or not valid.\r\nPut a "
    "valid file into the System folder of the data folder and flash again."};

}  // namespace qx::fwlink
