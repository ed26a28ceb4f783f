// The decoders of the connect and device-information answers on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "link/device_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    const Bytes answer(data, data + size);
    TDevInfoRec info;
    DecodeDeviceInfoAnswer(answer, info);
    ConnectAnswer ca;
    DecodeConnectAnswer(answer, ca);
    BuildStampOfText(std::string(answer.begin(), answer.end()));
    return 0;
}
