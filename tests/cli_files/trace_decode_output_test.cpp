// quelix trace decode against the decoder fed the whole recording at once, each line formatted on
// its own: the same bytes however the file is read and the output gathered and written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <fmt/format.h>

#include "run_program.h"
#include "seams/clock.h"
#include "trace/trace_decoders.h"
#include "trace/trace_text.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// Telegram-like text, control bytes and anything, tagged and untagged: every decoder makes lines.
std::string Recording(std::size_t size) {
    std::mt19937 rng(23);
    std::string s = "trcVersion2";
    const std::string_view controls = "\x02\x03\x04\x05\x06\x10\x15\x17\x1C\r\n";
    while (s.size() < size) {
        const unsigned k = rng() % 10;
        if (k < 6) s += static_cast<char>(0x20 + rng() % 0x5F);
        else if (k < 8) s += controls[rng() % controls.size()];
        else if (k < 9) s += static_cast<char>("AB"[rng() % 2]);
        else s += static_cast<char>(rng() % 256);
    }
    return s;
}

std::string Reference(const std::string& decoder, const std::string& bytes, bool hexOnly, bool textOnly) {
    FakeClock clock(LocalTime{2000, 1, 1, 0, 0, 0, 0, 6});
    auto d = MakeTraceDecoder(*TraceDecoderKindOfName(decoder), clock);
    std::size_t offset = StartsWithTraceVersionTag(bytes) ? kTraceVersionTagLen : 0;
    std::string out;
    d->onTrEvent = [&](std::string_view ascii, std::string_view hex, std::string_view raw) {
        if (!ascii.empty() || !hex.empty()) {
            const std::string at = fmt::format("@{:08X} ", offset);
            if (!hexOnly) out += at + ReadableCp1252(ascii) + '\n';
            if (!textOnly) out += at + ReadableCp1252(hex) + '\n';
        }
        offset += raw.size();
    };
    DecodeRecording(*d, bytes);
    return out;
}

TEST(TraceDecodeOutput, EveryDecoderPrintsWhatItsLinesFormattedOneByOneGive) {
    if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
    const fs::path file = fs::temp_directory_path() / ("qx_decode_output_" + std::to_string(::getpid()) + ".trc");
    const std::string bytes = Recording((1 << 20) + 300000);  // across read pieces and output writes
    std::ofstream(file, std::ios::binary) << bytes;
    struct Case {
        const char* decoder;
        bool hexOnly, textOnly;
    };
    const Case cases[] = {{"default", false, false}, {"espa", false, false},  {"esser", false, false},
                          {"flex", false, false},    {"redbus", false, false}, {"default", true, false},
                          {"flex", false, true}};
    for (const Case& c : cases) {
        const std::string flags = c.hexOnly ? " --hex-only" : c.textOnly ? " --text-only" : "";
        SCOPED_TRACE(c.decoder + flags);
        const std::string want = Reference(c.decoder, bytes, c.hexOnly, c.textOnly);
        ASSERT_GT(want.size(), 10000u);  // lines came out
        const ProgramResult r =
            RunProgram(QuelixCommand("trace decode --decoder " + std::string(c.decoder) + flags + " " + file.string()));
        EXPECT_EQ(r.rc, 0);
        ASSERT_EQ(r.out.size(), want.size());
        EXPECT_TRUE(r.out == want);  // too long to print
    }
    fs::remove(file);
}

}  // namespace
}  // namespace qx::test
