// The trace window's line store: bounded with the oldest going, the search over both panes, and a
// recorded raw trace decoded into it.
#include "trace/trace_line_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace qx {
namespace {

std::string Id(std::size_t i) { return "line " + std::to_string(i); }

void Fill(TraceLineStore& s, std::size_t from, std::size_t n) {
    for (std::size_t i = from; i < from + n; ++i) s.Add(Id(i), "hex " + std::to_string(i));
}

TEST(TraceLineStore, KeepsTheNewestLinesUpToItsLimit) {
    struct Case {
        std::size_t max, held, added;  // lines held, then a batch of `added` appended
        std::size_t size, first;       // what remains, by the id of its first line
        std::uint64_t dropped;
    };
    const Case cases[] = {
        {10, 4, 5, 9, 0, 0},     // room for all
        {10, 8, 5, 10, 3, 3},    // the three oldest go
        {10, 8, 25, 10, 23, 23}, // a batch larger than the limit brings only its newest
        {10, 0, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.added));
        TraceLineStore store(c.max), batch(c.max + 100);
        Fill(store, 0, c.held);
        Fill(batch, c.held, c.added);
        EXPECT_EQ(store.OverflowOf(batch), std::min(c.held, c.held + c.added > c.max ? c.held + c.added - c.max : 0));
        store.Append(batch);
        EXPECT_TRUE(batch.empty());
        ASSERT_EQ(store.size(), c.size);
        EXPECT_EQ(store.Ascii(0), Id(c.first));
        EXPECT_EQ(store.Ascii(store.size() - 1), Id(c.held + c.added - 1));
        EXPECT_EQ(store.Hex(store.size() - 1), "hex " + std::to_string(c.held + c.added - 1));
        EXPECT_EQ(store.Dropped(), c.dropped);
    }
    // Line by line the same: a long stream never holds more than the limit.
    TraceLineStore s(100);
    Fill(s, 0, 1000);
    EXPECT_EQ(s.size(), 100u);
    EXPECT_EQ(s.Ascii(0), Id(900));
    EXPECT_EQ(s.Dropped(), 900u);
    const TraceRecording rec = s.ToRecording("raw");
    EXPECT_EQ(rec.ascii.size(), 100u);
    EXPECT_EQ(rec.hex.back(), "hex 999");
    s.Clear();
    EXPECT_EQ(s.Dropped(), 0u);
}

TEST(TraceLineStore, SearchFindsTheReadableTextInEitherPaneGoingRound) {
    TraceLineStore s(10);
    s.Add("12:00:00.000 TX > <STX>M0001/01 Rauch Lager 2<ETX>", "02 4D 30 ");
    s.Add("12:00:00.100 RX < <ACK>", "06 ");
    s.Add("12:00:00.200 RX <  \x1C\x1CM0001 TT", "1C 1C 4D ");
    s.Add(std::string("12:00:00.300 TX > Gr\xFC" "n"), "CSOK Meldung");
    struct Case {
        const char* query;
        std::size_t from;
        bool forward;
        std::optional<std::size_t> found;
    };
    const Case cases[] = {
        {"rauch lager", 0, true, 0},  // either case
        {"<ack>", 0, true, 1},
        {"<ACK>", 2, true, 1},        // round past the end
        {"<1C><1C>", 0, true, 2},     // raw control bytes as they are shown
        {"csok", 0, true, 3},         // in the hexadecimal pane
        {"Grün", 0, true, 3},         // UTF-8 query, Windows-1252 line
        {"TX >", 2, false, 0},        // backwards from line 2
        {"TX >", 3, false, 3},
        {"TX >", 99, true, 0},        // a start behind the end goes round to the first line
        {"TX >", 99, false, 3},       // or backwards from the last
        {"nirgends", 0, true, std::nullopt},
        {"", 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(FindTraceLine(s, c.query, c.from, c.forward), c.found);
    }
    EXPECT_EQ(FindTraceLine(TraceLineStore(5), "x", 0), std::nullopt);
}

TEST(TraceLineStore, ARecordedTraceDecodesWithItsVersionTagSkippedAndItsLastLineFlushed) {
    TraceLineStore s(100);
    // Channel A sends STX '1', channel B answers ACK; the ACK line only ends with the recording.
    DecodeTraceBytes(TraceDecoderKind::Default, std::string("trcVersion2A\x02" "A1B\x06", 17), s);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.Ascii(0).substr(0, 13), "00:00:00.000 ");
    EXPECT_NE(s.Ascii(0).find("<STX>1"), std::string::npos) << s.Ascii(0);
    EXPECT_NE(s.Hex(0).find("02 31 "), std::string::npos) << s.Hex(0);
    EXPECT_NE(s.Ascii(1).find("<ACK>"), std::string::npos) << s.Ascii(1);
    EXPECT_EQ(s.Ascii(0).find("trcVersion"), std::string::npos);
}

TEST(TraceLineStore, AFileThatCannotBeReadSaysWhy) {
    const auto dir = std::filesystem::temp_directory_path() / ("qx_trc_read_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string bytes, reason;
    EXPECT_FALSE(ReadTraceFile(dir / "missing.TRC", bytes, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(ReadTraceFile(dir, bytes, &reason)) << "a folder is no trace";
    {
        std::ofstream(dir / "t.TRC", std::ios::binary) << std::string("trcVersion2\0A\xFF", 14);
    }
    ASSERT_TRUE(ReadTraceFile(dir / "t.TRC", bytes, &reason));
    EXPECT_EQ(bytes, std::string("trcVersion2\0A\xFF", 14));
    EXPECT_EQ(CannotReadTraceText(Lang::De, "x.TRC", "r").rfind("ERR3060 Trace-Datei x.TRC", 0), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx
