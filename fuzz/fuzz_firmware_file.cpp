// Firmware files, the data files beside them and the simulated device's firmware paths, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "firmware_device.h"
#include "model/firmware_file.h"
#include "model/system_catalogue.h"
#include "sim_bus.h"
#include "sim_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qx::FirmwareBytes bytes(data, data + size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qx::FirmwareImage fw = qx::ParseFirmwareFile(bytes);
    for (int release = 0; release <= 5; ++release) qx::PlanFirmwareUpdate(fw, release);
    const qx::FirmwareHeader h = qx::ReadFirmwareHeader(bytes);
    qx::JudgeFirmwareHeader(h, 3);
    qx::BuildAfterFirmware(qx::SplitFirmwareFileName(text), h);
    static const qx::SystemCatalogue cat;
    qx::IdentityOfFirmwareFile(text, cat, qx::Lang::En);
    qx::ParseIdCodeText(text);
    qx::ParseStdParams(bytes);

    // The device side: the update frames and the boot loader read whatever arrives.
    qx::sim::SimBus bus;
    qx::sim::AddDefaultDevices(bus, 1);
    auto store = std::make_shared<qx::sim::FirmwareStore>();
    qx::sim::InstallFirmwareDownload(bus, store);
    qx::sim::InstallBootLoader(bus, store);
    bus.Feed(bytes);
    return 0;
}
