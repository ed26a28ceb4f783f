// Decoding of the identification text a device reports, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/catalogue_lookup.h"
#include "model/firmware_string.h"
#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

namespace {
// Built once, on the first call, by the immediately invoked lambda. It holds one system message
// with two %s and two makers with one panel each, so the decoders can find a known maker and
// panel.
const qx::SystemCatalogue& Catalogue() {
    static const qx::SystemCatalogue cat = [] {
        qx::SystemCatalogue c;
        qx::SilentDialogs dialogs;
        qx::LoadSystemCatalogueFromBytes(
            c,
            R"(<r><QPF_SystemMeldungen><M MsgId="E1" MsgText="a %s b %s"/></QPF_SystemMeldungen>)"
            R"(<Hersteller Caption="Boscaro" ShortName="BOSC"><Zentrale Caption="BMC 400" ShortName="B400"/></Hersteller>)"
            R"(<Hersteller Caption="Dornfeld" ShortName="DORN"><Zentrale Caption="Redundanzbus" ShortName="REDB"/></Hersteller></r>)",
            "fuzz", dialogs, qx::Lang::De);
        return c;
    }();
    return cat;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qx::TDevInfoRec identity;
    // The same text is decoded as an identification in English, as a firmware string in German and
    // as a system event text.
    qx::DecodeIdentification(identity, text, Catalogue(), qx::Lang::En);
    qx::DecodeFirmwareString(identity, text, Catalogue(), qx::Lang::De);
    qx::SystemEventText(Catalogue(), text);
    return 0;
}
