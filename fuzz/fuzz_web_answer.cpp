// What the web service answers, on arbitrary bytes: the text lines, the script's error and notice
// lines, the device answer's JSON and the file names it offers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "web/answer_lines.h"
#include "web/device_answer.h"
#include "web/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qx;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitAnswerLines(DecodeAnswerText(bytes));
    CheckAnswerLines(lines, Lang::En);
    const DeviceAnswerResult r = DecodeDeviceAnswer(lines.empty() ? std::string_view() : lines.front(), Lang::De);
    if (r.answer)
        for (const auto& files : r.answer->files)
            for (const OfferedFile& f : files) {
                ServiceFileBaseName(f.name);
                IsPdfName(f.name);
            }
    DecodeDeviceAnswer(bytes, Lang::En);
    IsValidDeviceId(bytes);
    return 0;
}
