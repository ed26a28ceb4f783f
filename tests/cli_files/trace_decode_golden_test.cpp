// quelix trace decode against outputs stored before the output path was rewritten for speed
// (protocol traffic of each decoder followed by arbitrary bytes, printed byte for byte as then),
// with the times of the panes saved beside the raw file, and refusing what is no raw trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace qx::test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TraceDecodeGolden, EveryDecoderPrintsTheStoredLines) {
    if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
    for (const std::string decoder : {"default", "espa", "esser", "flex", "redbus"}) {
        SCOPED_TRACE(decoder);
        const std::string base = std::string(QX_TEST_DATA_DIR) + "/trace_decode/" + decoder;
        const std::string want = ReadFile(base + ".out");
        ASSERT_GT(want.size(), 1000u);
        const ProgramResult r = RunProgram(QuelixCommand("trace decode --decoder " + decoder + " " + base + ".trc"));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, want);
    }
}

std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string Time(int ms) {
    char t[16];
    std::snprintf(t, sizeof t, "10:%02d:%02d.%03d", ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return t;
}

constexpr std::size_t kOffsetLen = 10;  // "@0000000B "

// The saved panes hold the lines with their recorded times, behind a header. Line 0 was never
// saved (it keeps 00:00:00.000), line 2 was cut otherwise live (it keeps the time of line 1):
// every other line, readable and hexadecimal, shows its own recorded time.
TEST(TraceDecodeGolden, LinesTakeTheTimesOfThePanesSavedBesideTheRawFile) {
    if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qx_decode_times_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::string(QX_TEST_DATA_DIR) + "/trace_decode/default.trc", dir / "rec.TRC");
    const std::vector<std::string> plain = SplitLines(ReadFile(std::string(QX_TEST_DATA_DIR) + "/trace_decode/default.out"));
    ASSERT_GT(plain.size(), 20u);
    std::string txt = "----\nTrace started: 14.12.2026  10:00:00.000 \n\n", hex = txt, want, wantHex;
    for (std::size_t i = 0; i + 1 < plain.size(); i += 2) {
        const std::size_t line = i / 2;
        const std::string shown = line == 0 ? "00:00:00.000" : Time(static_cast<int>(line == 2 ? 1 : line) * 37);
        const auto text = [&](std::size_t k) { return plain[k].substr(kOffsetLen + 12); };
        if (line != 0 && line != 2) {
            txt += Time(static_cast<int>(line) * 37) + text(i) + "\r\n";
            hex += Time(static_cast<int>(line) * 37) + text(i + 1) + "\r\n";
        }
        const std::string at = plain[i].substr(0, kOffsetLen);
        want += at + shown + text(i) + "\n" + at + shown + text(i + 1) + "\n";
        wantHex += at + shown + text(i + 1) + "\n";
    }
    std::ofstream(dir / "rec.txt", std::ios::binary) << txt << "----\n";
    std::ofstream(dir / "rec.hex", std::ios::binary) << hex << "----\n";
    const std::string file = (dir / "rec.TRC").string();
    ProgramResult r = RunProgram(QuelixCommand("trace decode " + file));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, want);
    r = RunProgram(QuelixCommand("trace decode --hex-only " + file));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, wantHex);
    std::filesystem::remove_all(dir);
}

TEST(TraceDecodeGolden, WhatIsNoRawTraceIsRefusedInEitherLanguage) {
    if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qx_decode_refused_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"empty.TRC", ""},
        {"short.TRC", "trcVers"},
        {"text.txt", "10:00:00.000 TX > <STX>M0001<ETX>\n"},  // the readable pane, not the raw file
        {"noversion.TRC", "trcVersionX" + std::string(64, 'A')},
    };
    for (const auto& f : files) {
        const std::string path = (dir / f.name).string();
        std::ofstream(path, std::ios::binary) << f.bytes;
        for (const auto& [lang, text] : {std::pair{"en", " is not a raw trace file (it does not begin with \"trcVersion\")."},
                                         std::pair{"de", " ist keine Trace-Rohdatei (sie beginnt nicht mit \"trcVersion\")."}}) {
            const ProgramResult r =
                RunProgram(std::string(QX_BINARY_DIR) + "/cli/quelix --lang " + lang + " trace decode " + path + " 2>&1");
            EXPECT_EQ(r.rc, 1) << f.name;
            EXPECT_EQ(r.out.rfind("ERR3066 " + path + text, 0), 0u) << r.out;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx::test
