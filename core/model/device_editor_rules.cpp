/*
 * Holds the device page's fixed tables and the small rules built on them. These cover the language
 * names, the identity filled in from a chosen type, maker and panel, the QR code text, and the
 * mapping between save filters, extensions and picture formats. The QR file helpers share
 * kFilters. The filter index the dialog returns picks the extension QrPathWithExtension appends,
 * and QrPictureOf reads the format back from that extension. A bare name saved under filter 2 thus
 * ends in ".jpg" and is read as Jpeg. QrSvg draws the modules as one SVG path over a white square.
 */
#include "model/device_editor_rules.h"

#include <algorithm>

#include <fmt/format.h>

#include "model/catalogue_lookup.h"
#include "model/device_types.h"

namespace qx {
namespace {

constexpr Text kLanguages[] = {{"Deutsch", "German"}, {"Tschechisch", "Czech"}, {"Englisch", "English"},
                               {"Französisch", "French"}};

struct PictureFilter {
    const char* filter;
    const char* extension;
    QrPicture picture;
};
// The position in this table is the filter index of the save dialog. Only ".jpg" is listed for
// JPEG, so ".jpeg" is matched separately in QrPictureOf.
constexpr PictureFilter kFilters[] = {
    {"Bitmap (*.bmp)", ".bmp", QrPicture::Bmp},
    {"SVG (*.svg)", ".svg", QrPicture::Svg},
    {"JPEG (*.jpeg *.jpg)", ".jpg", QrPicture::Jpeg},
    {"PNG (*.png)", ".png", QrPicture::Png},
};

// Returns the part from the last dot, lower-cased and with the dot, or empty when there is no dot
// or the dot lies before the last '/'. "Code.PNG" gives ".png"; "a.b/qr" gives "".
std::string LowerExtension(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

}  // namespace

std::vector<std::string> DeviceLanguageNames(Lang lang) {
    std::vector<std::string> names;
    for (const Text& t : kLanguages) names.emplace_back(t.in(lang));
    return names;
}

bool HasSpecialOptions(int deviceType) { return deviceType == 4 || deviceType == 7; }

bool IdentityFromDevice(const TDevInfoRec& identity) {
    return !identity.Build.empty() && identity.Build != "???";
}

bool SupportsBluetooth(const TDevInfoRec& identity) { return identity.devRelease >= kBluetoothFirstRelease; }

void ApplyDeviceChoice(TDevInfoRec& id, int deviceType, const TBMZInfo& manufacturer, const TBMZInfo* panel, Lang lang,
                       bool newFirmware) {
    const DeviceTypeRow& row = DeviceTypeRowOf(deviceType);
    // A type outside 0..kDeviceTypeCount is stored as 0. This matches DeviceTypeRowOf, which also
    // falls back to row 0, so type and name stay consistent.
    id.DeviceType = static_cast<TGeraet>(deviceType >= 0 && deviceType <= kDeviceTypeCount ? deviceType : 0);
    id.DeviceName = row.name;
    id.ShortDevice = row.codes[0] ? row.codes[0] : "";
    id.Hersteller = manufacturer.Name;
    id.ShortH = manufacturer.ShortName;
    // The unknown-panel texts are the default and are replaced only when a panel is given.
    id.Zentrale = UnknownText(lang);
    id.ShortBMZ = UnknownShortCode(lang);
    if (panel) {
        id.Zentrale = panel->Name;
        id.ShortBMZ = panel->ShortName;
    }
    // Without newFirmware, the firmware string and build keep their previous values.
    if (!newFirmware) return;
    id.szFirmware = id.ShortH.str() + "_" + id.ShortBMZ.str() + "_" + id.ShortDevice.str() + "_01axx";
    id.Build = "???";
}

std::string DeviceQrText(const DeviceQrFields& f) {
    // The "Schnittstelle" line has no value and no "=", so it is written as a bare key. The build
    // value gets a "B" after "Build=".
    const std::pair<const char*, const std::string*> lines[] = {
        {"Gerät=", &f.deviceType}, {"GerätID=", &f.deviceId},    {"Schnittstelle", nullptr},
        {"Hersteller=", &f.manufacturer}, {"Zentrale=", &f.panel}, {"Sprache=", &f.language},
        {"Firmware=", &f.firmware}, {"Build=B", &f.build}};
    std::string text;
    for (const auto& [key, value] : lines) {
        text += key;
        if (value) text += *value;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> QrSaveFilters() {
    std::vector<std::string> filters;
    for (const auto& f : kFilters) filters.emplace_back(f.filter);
    return filters;
}

std::string QrPathWithExtension(std::string path, int filterIndex) {
    // A path that already has any extension is returned unchanged, even an unsupported one, which
    // QrPictureOf then reports as Unknown. An out-of-range filter index falls back to filter 0
    // (".bmp").
    if (!LowerExtension(path).empty()) return path;
    const int i = filterIndex >= 0 && filterIndex < static_cast<int>(std::size(kFilters)) ? filterIndex : 0;
    return path + kFilters[i].extension;
}

QrPicture QrPictureOf(std::string_view path) {
    const std::string ext = LowerExtension(path);
    // Checked before the table because the table's JPEG extension is ".jpg".
    if (ext == ".jpeg") return QrPicture::Jpeg;
    for (const auto& f : kFilters)
        if (ext == f.extension) return f.picture;
    return QrPicture::Unknown;
}

std::string QrSvg(const std::vector<bool>& modules, int width, int quietZone, int pixelsPerModule) {
    // A negative width, or fewer modules than width × width, draws only the white quiet zone. The
    // side is (width + 2·quietZone)·pixelsPerModule. For example, 21 modules, a quiet zone of 4
    // and 10 pixels per module give 290.
    if (width < 0 || modules.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(width)) width = 0;
    const int side = (width + 2 * quietZone) * pixelsPerModule;
    std::string svg = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" viewBox=\"0 0 {0} {0}\" "
        "shape-rendering=\"crispEdges\">\n<rect width=\"{0}\" height=\"{0}\" fill=\"#fff\"/>\n<path fill=\"#000\" d=\"",
        side);
    // Each dark module adds a closed square subpath at its position, shifted by the quiet zone.
    // Row y and column x are read from index y·width + x.
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (modules[static_cast<std::size_t>(y * width + x)])
                svg += fmt::format("M{} {}h{}v{}h-{}z", (x + quietZone) * pixelsPerModule,
                                   (y + quietZone) * pixelsPerModule, pixelsPerModule, pixelsPerModule,
                                   pixelsPerModule);
    svg += "\"/>\n</svg>\n";
    return svg;
}

}  // namespace qx
