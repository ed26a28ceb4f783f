// Every block decoder and tagged-answer reader on arbitrary bytes. The first byte picks the
// decoder; readers of several answers take the rest as length-prefixed answers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/blocks/area_block.h"
#include "link/blocks/block_secrets.h"
#include "link/blocks/blue_user_block.h"
#include "link/blocks/clock_value.h"
#include "link/blocks/config_block.h"
#include "link/blocks/espa_block.h"
#include "link/blocks/event_rows.h"
#include "link/blocks/idle_text_block.h"
#include "link/blocks/lz_block.h"
#include "link/blocks/project_info_block.h"
#include "link/blocks/zelvarq_block.h"

using namespace qx;
using namespace qx::blocks;

namespace {

// Splits the input into answers, each led by a length byte of up to 255. A length running past the
// end is cut to what is left. E.g. {2,'a','b',5,'c'} gives "ab" and then "c", because min(5,1) is
// 1. Empty input gives no answers, and a final lone length byte gives one empty answer.
std::vector<ByteSpan> Answers(ByteSpan in) {
    std::vector<ByteSpan> out;
    while (!in.empty()) {
        const std::size_t n = std::min<std::size_t>(in[0], in.size() - 1);
        out.push_back(in.subspan(1, n));
        in = in.subspan(1 + n);
    }
    return out;
}

// Hands the answers to the reader in order and stops at the first step that is not Next; any
// answers after that are never read.
template <typename Reader>
void Feed(Reader& rd, ByteSpan in) {
    for (ByteSpan a : Answers(in))
        if (rd.Take(a) != TaggedStep::Next) break;
}

// The volatile store keeps the compiler from dropping the built text, so the code that formats it
// really runs.
void Sink(const std::string& s) {
    volatile std::size_t n = s.size();
    (void)n;
}

}  // namespace

// Empty input is ignored; otherwise the first byte modulo 12 picks the case and the remaining
// bytes are its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ByteSpan in(data + 1, size - 1);
    switch (data[0] % 12) {
        case 0: {
            // A decoded block is encoded again only on success, but the error texts are built for
            // every result, in both languages.
            const auto r = DecodeConfigAnswer(in, TDevCfg{});
            if (r.ok()) (void)EncodeConfigBlock(r.value);
            Sink(BlockErrorText(r.error, Lang::En) + BlockErrorLogText(r.error, Lang::De));
            break;
        }
        case 1: {
            const auto r = DecodeProjectInfoAnswer(in, TProjectRec{});
            if (r.ok()) (void)EncodeProjectInfo(r.value);
            break;
        }
        case 2: {
            const auto r = DecodeIdleTextAnswer(in);
            if (r.ok()) (void)EncodeIdleTexts(r.value);
            break;
        }
        case 3: {
            const auto r = DecodeLzAnswer(in);
            TLzArray lz{};
            // On success, the decoded part is placed as part 1 of an empty array.
            if (r.ok()) PlaceLzPart(lz, 1, r.value);
            break;
        }
        case 4: {
            TBlueUsrArray users{};
            int i = 0;
            for (ByteSpan a : Answers(in)) {
                const auto r = DecodeBlueUserAnswer(a);
                // Stops at the end marker or once all kBlueUserCount slots are filled; the array
                // is encoded and split into payloads even when no answer was decoded.
                if (r.end || i >= kBlueUserCount) break;
                users[i++] = r.user;
            }
            (void)SplitPayloads(BlockKind::BlueUsers, EncodeBlueUsers(users));
            break;
        }
        case 5: {
            TBereichArr areas{};
            int i = 0;
            for (ByteSpan a : Answers(in)) {
                // Only the first answer is decoded with the flag set to true.
                const auto r = DecodeAreaAnswer(a, i == 0);
                if (!r.ok() || r.value.end || i >= kBereichCount) break;
                areas[i++] = r.value.area;
            }
            (void)EncodeAreas(areas);
            break;
        }
        case 6: {
            ZelvarQReader rd;
            Feed(rd, in);
            const ZelvarQReadResult r = rd.Finish();
            (void)BuildZelvarQStream(r.record);
            for (const auto& t : ZelvarQWarningTexts(r, Lang::En)) Sink(t);
            break;
        }
        case 7: {
            EspaReader rd;
            Feed(rd, in);
            Sink(EspaStateText(rd.ErrorState(), rd.ErrorName(), Lang::De));
            for (const auto& f : rd.BeepCodeFixes()) Sink(EspaBeepCodeText(f, Lang::En));
            const auto s = EncodeEspaStream(rd.Record());
            Sink(BlockErrorText(s.error, Lang::En));
            break;
        }
        case 8: {
            const auto r = DecodeClockAnswer(in);
            if (r.ok()) {
                (void)ClockPlain(r.value, tDt211126);
                Sink(ClockText(r.value, tDt211126, "  ") + ClockText(r.value, tDtNew, " "));
            }
            (void)DateFormatOfBuild(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
            break;
        }
        case 9:
            for (const auto& c : MessageRowColumns(DecodeMessageAnswer(in))) Sink(c);
            break;
        case 10: {
            // The catalogue text comes from the input too: placeholders in any number.
            const std::string text(reinterpret_cast<const char*>(in.data()), in.size() / 2);
            const EventTextLookup lookup = [&](std::string_view) -> std::optional<std::string> { return text; };
            for (const auto& c : SysEventColumns(DecodeSysEventAnswer(in.subspan(in.size() / 2)), lookup)) Sink(c);
            break;
        }
        case 11:
            (void)MaskedAnswerBytes(in);
            (void)MaskedLineBytes(in);
            for (BlockKind k : {BlockKind::BlueUsers, BlockKind::ZelvarQ, BlockKind::Espa, BlockKind::Config})
                (void)MaskedStreamBytes(k, in.empty() ? 0 : in[0] * 3u, in);
            break;
    }
    return 0;
}
