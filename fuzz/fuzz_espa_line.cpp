// The ESPA monitor's line logic in ESPA and GSM mode: answers, decoding and the error timer;
// its views never show a control character raw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/espa_line.h"
#include "seams/clock.h"
#include "seams/user_dialogs.h"

// What the views show is for people: no control character of the line gets there raw.
static void Shown(const std::string& line) {
    for (char c : line)
        if ((c >= 0 && c < 0x20) || c == 0x7F) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    qx::FakeClock clock;
    qx::SilentDialogs dialogs(qx::DialogAnswer::Ok);
    std::size_t sent = 0;
    qx::EspaLine line(clock, dialogs, qx::Lang::De,
                      {[&](std::string_view b) { sent += b.size(); }, [](int) {},
                       [&]() -> std::optional<bool> { return (data[0] & 8) == 0; }},
                      {Shown, Shown, Shown, [](int, const std::string&) {}});
    line.SetMode(1 + (data[0] % 3));
    line.Start();
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        const auto ctl = static_cast<std::uint8_t>(rest[0]);
        rest.remove_prefix(1);
        if (ctl & 0x80) {
            clock.Advance(1000 * (1 + (ctl & 0x1F)));
            line.Poll();
        }
        const std::size_t n = std::min<std::size_t>(rest.size(), 1 + (ctl & 0x7F));
        line.OnReceive(rest.substr(0, n));
        rest.remove_prefix(n);
        if (line.Pending().size() > qx::EspaLine::kLineMax) __builtin_trap();
        qx::DecodeTelegram(rest.substr(0, n));
    }
    return 0;
}
