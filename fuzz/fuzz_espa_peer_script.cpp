// The simulated ESPA output's script reader, then the peer run by what parsed, fed with the rest
// of the input as the partner's answers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "seams/clock.h"
// The fuzz build has the core library only; the peer's two units come in as sources.
#include "../sim/espa_peer.cpp"
#include "../sim/espa_peer_script.cpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Script and answers are split at the first NUL.
    const std::size_t split = input.find('\0');
    const std::string_view scriptText = input.substr(0, split);
    std::string_view answers = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    qx::sim::EspaPeerScript script = qx::sim::ParseEspaPeerScript(scriptText, qx::Lang::En);
    for (auto& s : script.steps)
        if (s.kind == qx::sim::EspaPeerStep::Kind::Wait || s.kind == qx::sim::EspaPeerStep::Kind::Timeout)
            s.value %= 5000;  // fake time, but keep the loop short
    qx::FakeClock clock;
    qx::sim::EspaPeer::Options opt;
    opt.startWaitMs = answers.empty() ? 0 : static_cast<std::uint8_t>(answers[0]) % 3 * 1000;
    qx::sim::EspaPeer peer(clock, std::move(script.steps), opt, qx::Lang::De);
    for (int round = 0; round < 10000 && !peer.Done(); ++round) {
        peer.Poll();
        peer.TakeOutput();
        peer.TakeNotes();
        if (!answers.empty()) {
            const std::size_t n = std::min<std::size_t>(answers.size(), 1 + static_cast<std::uint8_t>(answers[0]) % 16);
            peer.OnReceive(answers.substr(0, n));
            answers.remove_prefix(n);
        } else {
            const int next = peer.MsToNextDeadline();
            clock.Advance(next < 0 ? 100 : next + 1);
        }
    }
    return 0;
}
