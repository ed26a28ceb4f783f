/*
 * Maps decoder names to kinds, builds the decoder for a kind and runs a whole recorded trace
 * through one. DecodeRecording strips an eleven-character version tag and feeds all remaining
 * bytes in one OnRxChar call. It then calls OnTimer directly instead of Poll, so the ticks act as
 * silence without the clock having to move.
 */
#include "trace/trace_decoders.h"

#include "trace/trc_default.h"
#include "trace/trc_espa.h"
#include "trace/trc_esser.h"
#include "trace/trc_esser_flex.h"
#include "trace/trc_redbus.h"

namespace qx {

namespace {
struct Named {
    std::string_view name;
    TraceDecoderKind kind;
};
constexpr Named kNames[] = {{"default", TraceDecoderKind::Default},
                            {"espa", TraceDecoderKind::Espa},
                            {"esser", TraceDecoderKind::Esser},
                            {"flex", TraceDecoderKind::Flex},
                            {"redbus", TraceDecoderKind::Redbus}};
}  // namespace

std::optional<TraceDecoderKind> TraceDecoderKindOfName(std::string_view name) {
    for (const auto& n : kNames)
        if (n.name == name) return n.kind;
    return std::nullopt;
}

std::unique_ptr<TraceDecoder> MakeTraceDecoder(TraceDecoderKind kind, const Clock& clock) {
    switch (kind) {
        case TraceDecoderKind::Default: return std::make_unique<TTrcDefault>(clock);
        case TraceDecoderKind::Espa: return std::make_unique<TTrcEspa>(clock);
        case TraceDecoderKind::Esser: return std::make_unique<TTrcEsser>(clock);
        case TraceDecoderKind::Flex: return std::make_unique<TTrcEsserFlex>(clock);
        case TraceDecoderKind::Redbus: return std::make_unique<TTrcRedbus>(clock);
    }
    // Reached only for a value outside the enum's named kinds.
    return nullptr;
}

bool StartsWithTraceVersionTag(std::string_view bytes) {
    // The size check of kTraceVersionTagLen (11) guarantees that index 10, the digit after the
    // ten-letter word, exists.
    return bytes.size() >= kTraceVersionTagLen && bytes.substr(0, 10) == "trcVersion" && bytes[10] >= '0' &&
           bytes[10] <= '9';
}

void DecodeRecording(TraceDecoder& decoder, std::string_view recording) {
    if (StartsWithTraceVersionTag(recording)) recording.remove_prefix(kTraceVersionTagLen);
    decoder.OnRxChar(recording);
    // Runs kQuietTicks + 1 ticks, e.g. four calls for a count of 3.
    for (int i = 0; i <= TTrcDefault::kQuietTicks; ++i) decoder.OnTimer();
}

}  // namespace qx
