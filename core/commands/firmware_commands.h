#pragma once
// What the firmware commands decide around the transfers: which device may receive firmware, whether
// a file is accepted, which file-dialog filter fits the active device, and the identity a device
// record takes from the file that went in.
#include <string>
#include <string_view>
#include <vector>

#include "link/link_context.h"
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
// The identification firmware, in the data folder.
inline constexpr std::string_view kIdFirmwareFile = "System/IdFirmware.cde";

// Firmware goes only to the device on the cable: a target of 0 becomes the connected device, no
// connected device switches "use address 0" on; any other target is refused (ERR2042 line, ERR2043).
bool PrepareFirmwareTarget(LinkContext& link, PostQueue& post, UserDialogs& dialogs);

// The header check: ERR2037 without a header, ERR6000 without an active device, INF2032 asked when the
// file's release is older than the device's. True when the file may be sent.
bool AcceptFirmwareHeader(const FirmwareHeader& h, const TDeviceData* active, UserDialogs& dialogs, Lang lang);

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
