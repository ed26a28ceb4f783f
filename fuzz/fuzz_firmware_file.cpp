// Firmware files, their names and the data files beside them, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/firmware_file.h"
#include "model/system_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qx::FirmwareBytes bytes(data, data + size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qx::FirmwareImage fw = qx::ParseFirmwareFile(bytes);
    // Plans the update for each release from 0 to 5, six plans in all.
    for (int release = 0; release <= 5; ++release) qx::PlanFirmwareUpdate(fw, release);
    const qx::FirmwareHeader h = qx::ReadFirmwareHeader(bytes);
    qx::JudgeFirmwareHeader(h, 3);
    // The whole input is also split as a file name and combined with the header read from it.
    qx::BuildAfterFirmware(qx::SplitFirmwareFileName(text), h);
    // An empty catalogue, built once and shared by every run.
    static const qx::SystemCatalogue cat;
    qx::IdentityOfFirmwareFile(text, cat, qx::Lang::En);
    qx::ParseIdCodeText(text);
    qx::ParseStdParams(bytes);
    return 0;
}
