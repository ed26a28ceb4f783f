#pragma once
// The device page's rules: which identity fields the user may choose, the firmware string of a
// hand-made device, the special options, the QR code text and the picture formats it is saved in.
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/records.h"
#include "model/system_catalogue.h"

namespace qx {

inline constexpr Text kErr8062UnknownFirmware{
    "ERR8062 Unbekannte Firmware \r\nSystem.xml nicht aktuell  \r\nWenden Sie sich an den Support ",
    "ERR8062 Unknown firmware\r\nSystem.xml not up to date\r\nPlease contact support"};
inline constexpr Text kErr8063UnknownFirmware{
    "ERR8063 Unbekannte Firmware \r\nSystem.xml nicht aktuell  \r\nWenden Sie sich an den Support ",
    "ERR8063 Unknown firmware\r\nSystem.xml not up to date\r\nPlease contact support"};
inline constexpr Text kErr8064UnknownManufacturer{
    "ERR8064 Hersteller unbekannt \r\nSystem.xml nicht aktuell  \r\nWenden Sie sich an den Support ",
    "ERR8064 Manufacturer unknown \r\nSystem.xml not up to date\r\nPlease contact support"};
inline constexpr Text kErr8065QrFormat{
    "ERR8065 Der QR-Code kann nicht als %s gespeichert werden\r\n"
    "Bitte wählen Sie die Endung .bmp, .jpg, .jpeg, .png oder .svg.",
    "ERR8065 The QR code cannot be saved as %s\r\nPlease choose the extension .bmp, .jpg, .jpeg, .png or .svg."};
inline constexpr Text kErr8066QrWrite{
    "ERR8066 Der QR-Code konnte nicht nach %s geschrieben werden\r\n"
    "Bitte prüfen Sie Speicherplatz und Schreibrechte des Ordners.",
    "ERR8066 The QR code could not be written to %s\r\nPlease check the free space and the write permission of the folder."};
inline constexpr const char* kDbg0058IdentitySaved = "D DBG0058 DEBUG Device Data Changed and saved";
inline constexpr const char* kDbg0059ConfigSaved = "D DBG0059 DEBUG Device Configuration Data Changed and saved";

// cSpecialOption bits.
inline constexpr int kOptionAcousticBit = 0, kOptionPanelResetBit = 1, kOptionBluetoothBit = 7;
inline constexpr int kBluetoothFirstRelease = 6;

// The display languages of the device, by cLanguage.
std::vector<std::string> DeviceLanguageNames(Lang lang);
// Only the device types 4 and 7 have the key-operated special options.
bool HasSpecialOptions(int deviceType);
// A device whose identity was read from it (a build other than empty or "???"): type, maker and panel are fixed.
bool IdentityFromDevice(const TDevInfoRec& identity);
bool SupportsBluetooth(const TDevInfoRec& identity);

// Type, maker and panel chosen by the user; `panel` may be null (the unknown panel). With `newFirmware`
// the firmware string becomes ShortH_ShortBMZ_ShortDevice_01axx and the build "???".
void ApplyDeviceChoice(TDevInfoRec& identity, int deviceType, const TBMZInfo& manufacturer, const TBMZInfo* panel,
                       Lang lang, bool newFirmware);

// The texts as the page shows them (UTF-8).
struct DeviceQrFields {
    std::string deviceType, deviceId, manufacturer, panel, language, firmware, build;
};
// One "key=value" line per field, each ended by CR LF.
std::string DeviceQrText(const DeviceQrFields& f);

enum class QrPicture { Bmp, Svg, Jpeg, Png, Unknown };
// The save dialog's filters, in order; the first gives a name without extension ".bmp", and so on.
std::vector<std::string> QrSaveFilters();
// `path` with the extension of filter `filterIndex` when it has none.
std::string QrPathWithExtension(std::string path, int filterIndex);
// By the extension, letter case ignored.
QrPicture QrPictureOf(std::string_view path);

// An SVG picture of the modules (row by row, `width` per row, true = dark) with a quiet zone.
std::string QrSvg(const std::vector<bool>& modules, int width, int quietZone, int pixelsPerModule);

}  // namespace qx
