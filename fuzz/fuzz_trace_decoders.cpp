// First byte picks the decoder; the rest is the stream, cut into receive events by the
// following bytes, with timer ticks between some of them. Without the ticks, the same bytes
// cut that way and decoded in one go must give the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "seams/clock.h"
#include "trace/trace_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const qx::TraceDecoderKind kKinds[] = {qx::TraceDecoderKind::Default, qx::TraceDecoderKind::Espa,
                                                  qx::TraceDecoderKind::Esser, qx::TraceDecoderKind::Flex,
                                                  qx::TraceDecoderKind::Redbus};
    qx::FakeClock clock;
    auto dec = qx::MakeTraceDecoder(kKinds[data[0] % 5], clock);
    std::size_t lineBytes = 0;
    dec->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view r) {
        lineBytes += a.size() + h.size() + r.size();
        if (a.size() > (1u << 16) || h.size() > (1u << 16) || r.size() > 2 * qx::TraceDecoder::kMaxPendingRaw)
            __builtin_trap();
    };
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (!rest.empty()) {
        // a control byte: low bits give the chunk length, bit 7 asks for timer ticks first
        const auto ctl = static_cast<std::uint8_t>(rest[0]);
        rest.remove_prefix(1);
        if (ctl & 0x80) {
            clock.Advance(100 * (1 + (ctl & 0x0F)));
            dec->Poll();
        }
        const std::size_t n = std::min<std::size_t>(rest.size(), 1 + (ctl & 0x7F) * 4);
        dec->OnRxChar(rest.substr(0, n));
        rest.remove_prefix(n);
        if (dec->PendingAscii().size() > 8192) __builtin_trap();
    }
    for (int i = 0; i < 12; ++i) dec->OnTimer();

    std::string stream;
    std::vector<std::size_t> cuts;
    for (std::string_view r(reinterpret_cast<const char*>(data) + 1, size - 1); !r.empty();) {
        const std::size_t n = std::min<std::size_t>(r.size() - 1, 1 + (static_cast<std::uint8_t>(r[0]) & 0x7F) * 4);
        stream.append(r.substr(1, n));
        cuts.push_back(n);
        r.remove_prefix(1 + n);
    }
    const auto lines = [&](bool cut) {
        qx::FakeClock c;
        auto d = qx::MakeTraceDecoder(kKinds[data[0] % 5], c);
        std::string out;
        d->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view) {
            out.append(a).append(1, '\n').append(h).append(1, '\n');
        };
        std::string_view s = stream;
        if (cut) {
            for (std::size_t n : cuts) {
                d->OnRxChar(s.substr(0, n));
                s.remove_prefix(n);
            }
        }
        d->OnRxChar(s);
        for (int i = 0; i < 12; ++i) d->OnTimer();
        return out;
    };
    if (lines(true) != lines(false)) __builtin_trap();
    return 0;
}
