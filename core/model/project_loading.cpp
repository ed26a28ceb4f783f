/*
 * Builds the read context for project files. Its two callbacks decode firmware strings against the
 * catalogue and map a device name to its device type.
 */
#include "model/project_loading.h"

#include <algorithm>

#include "model/codepage.h"
#include "model/device_types.h"
#include "model/firmware_string.h"

namespace qx {

ProjectReadContext CatalogueReadContext(std::shared_ptr<const SystemCatalogue> catalogue, Lang lang,
                                        std::string blueUserKey) {
    ProjectReadContext rc;
    rc.lang = lang;
    rc.blueUserKey = std::move(blueUserKey);
    // The callback holds its own shared_ptr, so the catalogue lives as long as this function
    // object does.
    rc.decodeFirmware = [catalogue, lang](TDevInfoRec& i, std::string_view fw) {
        DecodeFirmwareString(i, fw, *catalogue, lang);
    };
    rc.deviceTypeOfName = [](std::string_view name) {
        const auto names = DeviceTypeNames();
        const auto it = std::find(names.begin(), names.end(), Cp1252ToUtf8(name));
        // A name's position in DeviceTypeNames is its TGeraet value, compared after CP1252 to
        // UTF-8 conversion; an unlisted name gives grUnbekannt.
        return it == names.end() ? grUnbekannt : static_cast<TGeraet>(it - names.begin());
    };
    return rc;
}

}  // namespace qx
