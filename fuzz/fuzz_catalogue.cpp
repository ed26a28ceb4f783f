// The system catalogue reader and its look-ups on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/catalogue_lookup.h"
#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qx::SystemCatalogue cat;
    qx::SilentDialogs dialogs;
    qx::LoadSystemCatalogueFromBytes(cat, bytes, "fuzz", dialogs, qx::Lang::En);
    // Look-ups run only on a catalogue that loaded.
    if (!cat.loaded()) return 0;

    qx::TDevInfoRec identity;
    identity.Hersteller = "Unknown";
    identity.Zentrale = "Unknown";
    // substr clamps, so input shorter than 20 bytes gives a shorter firmware text.
    identity.szFirmware = bytes.substr(0, 20);
    qx::LookupPanelNames(cat, bytes.substr(0, 4), bytes.substr(4, 4), qx::Lang::De);
    qx::FindPanelInfo(cat, identity, dialogs, qx::Lang::En);
    qx::FillPanelChoice(cat, identity, dialogs, qx::Lang::En);
    qx::NewDeviceNamesFor(cat, qx::Lang::De);
    for (const std::string& line : cat.systemMessages) {
        // A line without '=' gives npos here, and substr(0, npos) then passes the whole line
        // followed by " 1 2 3".
        const auto eq = line.find('=');
        qx::SystemEventText(cat, line.substr(0, eq) + " 1 2 3");
    }
    return 0;
}
