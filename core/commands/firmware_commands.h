#pragma once
// What the firmware commands decide around the transfers: which device may receive firmware, whether
// a file is accepted, which file-dialog filter fits the active device, and the identity a device
// record takes from the file that went in.
#include <string>
#include <string_view>
#include <vector>

#include "link/link_context.h"
#include "link/transfers/firmware_transfers.h"
#include "model/app_services.h"
#include "model/firmware_file.h"
#include "model/records.h"
#include "model/system_catalogue.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx {

inline constexpr Text kErr2042{"ERR2042 Program Firmware Update nicht über VEXO-Bus",
                               "ERR2042 Program firmware update not over the VEXO bus"};
inline constexpr Text kErr2043{"ERR2043 Firmware Update nicht über VEXO-Bus\r\n\r\nGerät muß direkt mit QuelixPro verbunden sein\r\nIn diesem Fall Gerät %d",
                               "ERR2043 Firmware update not over the VEXO bus\r\n\r\nThe device must be connected directly to QuelixPro\r\nIn this case device %d"};

inline constexpr Text kErr9173{"ERR9173 Die Firmware Datei %s lässt sich nicht lesen. Pfad und Rechte prüfen.",
                               "ERR9173 The firmware file %s cannot be read. Check the path and the permissions."};

// The question before the identification firmware is flashed, and what to do after it erased the data.
inline constexpr Text kIdFirmwareAsk{
    "Achtung\r\nDiese Firmware dient nur zum ermitteln der Geräte ID\r\nBitte nur verwenden wenn Geräte ID nicht vorhanden ist \r\n\r\nDiese Firmware installieren ?",
    "Achtung\r\nDiese Firmware dient nur zum ermitteln der Geräte ID\r\nBitte nur verwenden wenn Geräte ID nicht vorhanden ist \r\n\r\nDiese Firmware installieren ?"};
inline constexpr Text kIdFirmwareNextSteps{
    "Achtung: Folgende Schritte sind notwendig\r\n\r\nMit \"Firmware Update\" oder \"Flash Firmware\" die passende Firmware installieren.\r\nDanach muß die Geräte Konfiguration neu ins Gerät geschrieben werden.",
    "Attention: the following steps are necessary\r\n\r\nInstall the matching firmware with \"Firmware Update\" or \"Flash Firmware\".\r\nAfterwards the device configuration must be written to the device again."};
// The state a flash left the device in, when it is not the one hoped for.
inline constexpr Text kErr9313{
    "ERR9313 Die Programmierung wurde nach dem Löschen des Speichers abgebrochen: das Gerät hat jetzt keine "
    "lauffähige Firmware.\r\nDas Gerät wieder in den Boot-Modus bringen (BOOT und RESET) und erneut flashen; damit "
    "läuft es wieder.",
    "ERR9313 The flash stopped after the device's memory was erased: the device has no working firmware now.\r\n"
    "Put it into boot mode again (BOOT and RESET) and flash again; that recovers it."};
// What the flash wrote but the boot loader did not confirm.
inline constexpr Text kWrn9382{
    "WRN9382 Der Bootloader hat die Standard Parameter nicht bestätigt: die gelöschte Konfiguration des Geräts ist "
    "vielleicht leer.\r\nDie Konfiguration in das Gerät schreiben (Gerät schreiben) und danach zur Kontrolle lesen, "
    "oder erneut flashen.",
    "WRN9382 The boot loader did not confirm the standard parameters: the device's erased configuration may be "
    "empty.\r\nWrite the configuration to the device (Write device) and read it back to check, or flash again."};
inline constexpr Text kWrn9383{
    "WRN9383 Der Bootloader hat das Ende der Programmierung nicht bestätigt: ob die Firmware vollständig im Gerät "
    "ist, ist nicht bekannt.\r\nDas Gerät mit RESET starten und die Geräteinformationen lesen (Gerät lesen, oder "
    "quelix info); antwortet es nicht mit der neuen Firmware, erneut flashen.",
    "WRN9383 The boot loader did not confirm the end of programming: whether the firmware is complete in the device "
    "is not known.\r\nStart the device with RESET and read its device information (Read device, or quelix info); if "
    "it does not answer with the new firmware, flash again."};
inline constexpr Text kInf9314{"INF9314 Das Gerät wurde nicht verändert: Firmware und Konfiguration sind wie vorher.",
                               "INF9314 The device was not changed: its firmware and configuration are as before."};
// The identification firmware, in the data folder.
inline constexpr std::string_view kIdFirmwareFile = "System/IdFirmware.cde";

// Firmware goes only to the device on the cable: a target of 0 becomes the connected device, no
// connected device switches "use address 0" on; any other target is refused (ERR2042 line, ERR2043).
bool PrepareFirmwareTarget(LinkContext& link, PostQueue& post, UserDialogs& dialogs);

// The header check: ERR2037 without a header, ERR6000 without an active device, INF2032 asked when the
// file's release is older than the device's. True when the file may be sent.
bool AcceptFirmwareHeader(const FirmwareHeader& h, const TDeviceData* active, UserDialogs& dialogs, Lang lang);

// What a flash needs beside the file, for every front end: the boot loader's ID code from the data
// folder (needed only when the processor asks for it, so a missing or bad file is reported then) and,
// for a file without standard parameters, those of the data folder. `error` (ERR9170/ERR9171 naming the
// file) when the parameters cannot be had; the flash must not start then.
struct FlashPreparation {
    FlashOptions options;
    std::string error;
    bool ok() const { return error.empty(); }
};
FlashPreparation PrepareFlash(const FirmwareBytes& file, const AppServices& services, Lang lang);

// What the user is told about the device after a flash, beside the success message: its parameter
// block erased, no working firmware left, or nothing changed. `idFirmware` for the identification firmware.
struct FlashNotice {
    DialogKind kind;
    std::string text;
};
std::vector<FlashNotice> FlashStateNotices(const FlashEffect& effect, bool idFirmware, Lang lang);

// The device record after `path` went in: identity from the file name, build date and header version.
void TakeFirmwareIdentity(TDeviceData& dev, std::string_view path, const FirmwareHeader& h,
                          const SystemCatalogue& cat, Lang lang);

// The file dialog's filters: one per device family ("<family> Firmware (*.cde)", patterns "*CODE*.CDE"),
// then "Alle Firmware (*.cde)".
struct FileFilter {
    std::string name;
    std::vector<std::string> patterns;
};
std::vector<FileFilter> FirmwareFileFilters();
// The filter (from 1) preselected for the active device; the first without one or for an unknown type.
int FirmwareFilterIndex(const TDeviceData* active);

}  // namespace qx
