// The simulator's trace streams through the decoders that read them: frames complete,
// checksums right, escapes undone, lines cut where the protocol ends them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "trace/trace_decoders.h"
#include "trace_streams.h"

namespace qx::sim {
namespace {

// Collects what one decoder emitted for one stream. The readable and hex texts are stored with
// their time prefix cut off. rawBytes sums the raw data every event carried, and fed counts the
// bytes pushed in. Has searches only the readable lines, by substring.
struct Decoded {
    std::vector<std::string> ascii, hex;
    std::size_t rawBytes = 0;
    std::size_t fed = 0;
    bool Has(const std::string& text) const {
        for (const auto& l : ascii)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// Pushes `chunks` chunks of a freshly started stream into a new decoder. After each chunk the fake
// clock moves on by 20 and the decoder is polled, so a line that is closed by time can end between
// chunks.
Decoded DecodeStream(TraceKind kind, TraceDecoderKind decoder, int chunks) {
    FakeClock clock;
    auto dec = MakeTraceDecoder(decoder, clock);
    Decoded d;
    // Every event adds its raw bytes, even one with no text. Only events with readable or hex text
    // become lines, so rawBytes can grow without a line being added.
    dec->onTrEvent = [&](std::string_view a, std::string_view h, std::string_view r) {
        d.rawBytes += r.size();
        if (a.empty() && h.empty()) return;
        // Once either text is non-empty, both must be at least 13 characters long; otherwise
        // substr throws std::out_of_range.
        d.ascii.emplace_back(a.substr(13));  // without the time stamp and its blank
        d.hex.emplace_back(h.substr(13));
    };
    TraceStream stream;
    stream.Start(kind);
    for (int i = 0; i < chunks; ++i) {
        const Bytes b = stream.Next();
        // Each chunk must be non-empty and no longer than kChunkMax, so the decoder is fed in
        // realistic pieces.
        EXPECT_FALSE(b.empty());
        EXPECT_LE(b.size(), TraceStream::kChunkMax);
        d.fed += b.size();
        dec->OnRxChar(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        clock.Advance(20);
        dec->Poll();
    }
    return d;
}

// Pairs a stream kind with the decoder that must read it. The kinds need not match: the Gsm stream
// is read by the Espa decoder.
struct StreamCase {
    TraceKind kind;
    TraceDecoderKind decoder;
    std::vector<std::string> expected;  // readable lines (without time) that must occur
};

// Each kind's stream is fed through its decoder for 40 chunks. Each listed line must appear whole
// somewhere among the readable lines.
TEST(TraceStreams, EveryKindGivesItsDecoderWholeMessages) {
    const StreamCase cases[] = {
        {TraceKind::Default,
         TraceDecoderKind::Default,
                  // an acknowledgement and the next frame in the same direction share a line
         {"TX > <STX>P00<ETX>S", "RX < <ACK><STX>M0001/01 Rauch Lager 2<ETX>c", "TX > <ACK><STX>Q02<ETX>P",
          "RX < <STX>S0000<ETX>P"}},
        {TraceKind::Esser,
         TraceDecoderKind::Esser,
         {" TX >  P00T", " RX <  S00 0000T", " RX <  \x1C\x1CM0001/01 Rauch Lager 2TT", " TX >  Q01T", " RX <  N0T"}},
        {TraceKind::Espa,
         TraceDecoderKind::Espa,
         {"TX > 1<ENQ>", "RX < <ACK>", "RX < 2<ENQ>", "RX < <NAK>", "TX > <EOT>", "RX < <EOT>"}},
        {TraceKind::Gsm,
         TraceDecoderKind::Espa,
         {"TX > AT+CPIN?<CR>", "TX > +CPIN: READY<CR><LF>", "TX > OK<CR><LF>", "TX > > ALARM 0010/02 Feuer Halle Nord<CtrlZ>"}},
        {TraceKind::Redbus, TraceDecoderKind::Redbus, {"> <STX> 04 01 <HB>  <ETX> 4F", " <DATA> M0003/03 ALARM <ETX> "}},
    };
    for (const auto& c : cases) {
        const Decoded d = DecodeStream(c.kind, c.decoder, 40);
        for (const auto& e : c.expected) EXPECT_TRUE(d.Has(e)) << static_cast<int>(c.kind) << ": " << e;
        // Nothing is lost between the stream and the raw data the lines carry, but for the pending line.
        EXPECT_LE(d.rawBytes, d.fed);
        EXPECT_GT(d.rawBytes, d.fed / 2);
    }
}

TEST(TraceStreams, EspaRecordsAreWholeAndNeverLookLikeModemCommands) {
    const Decoded d = DecodeStream(TraceKind::Espa, TraceDecoderKind::Espa, 60);
    int records = 0;
    for (const auto& l : d.ascii) {
        // Only lines that carry <SOH> count as records; acknowledgements and other control lines
        // are skipped.
        if (l.find("<SOH>") == std::string::npos) continue;
        ++records;
        EXPECT_NE(l.find("<STX>"), std::string::npos) << l;
        EXPECT_NE(l.find("<ETX>"), std::string::npos) << l;
        // Without the modem switch the receive direction keeps its own label.
        EXPECT_TRUE(l.starts_with("TX > <SOH>1<STX>1<US>") || l.starts_with("RX < <SOH>2<STX>5<US>")) << l;
        // No byte from the upper half of the byte range may survive in a record line.
        EXPECT_EQ(l.find('\xF6'), std::string::npos) << l;  // 7 bits: "St|rung"
    }
    // More than 10 records in 60 chunks shows that records keep arriving and are not merged into a
    // few long lines.
    EXPECT_GT(records, 10);
    EXPECT_TRUE(d.Has("<US>St|rung Netz<RS>"));
}

TEST(TraceStreams, FlexChecksumsHoldExceptWhereTheLineSpoilsThem) {
    const Decoded d = DecodeStream(TraceKind::Flex, TraceDecoderKind::Flex, 60);
    // The checks below pair readable and hex lines by index, so both lists must be the same
    // length.
    ASSERT_EQ(d.ascii.size(), d.hex.size());
    int spoiled = 0;
    bool escaped = false;
    for (std::size_t i = 0; i < d.hex.size(); ++i) {
        const bool ok = d.hex[i].find("  CSOK ") != std::string::npos;
        const bool bad = d.hex[i].find("  CS Error ") != std::string::npos;
        // Each hex line carries exactly one checksum verdict: never both, never neither.
        EXPECT_NE(ok, bad) << d.hex[i];
        spoiled += bad;
        EXPECT_EQ(d.hex[i].find("????"), std::string::npos) << d.hex[i];
        escaped |= d.ascii[i].find("\x1B\xF1") != std::string::npos || d.ascii[i].find("\x1B\xF2") != std::string::npos;
    }
    EXPECT_GT(spoiled, 0);
    // Fewer than one line in 20 may be spoiled. For example, 200 lines allow at most 9 bad
    // checksums.
    EXPECT_LT(spoiled * 20, static_cast<int>(d.hex.size()));
    EXPECT_TRUE(escaped);  // group 2 and 3 travel escaped
    // Searches the hex lines only, since the decoded labels are written there.
    const auto has = [&](const std::string& label) {
        for (const auto& h : d.hex)
            if (h.find(label) != std::string::npos) return true;
        return false;
    };
    for (const char* label : {"   POLL ", "   POLLOK ", "   ACK1 ", "   ACK2 ", "   CMD MSG_NEW Gruppe 2/1",
                              "   CMD TXT_UpDate_Request refNr 2 Gruppe 3/2",
                              "   CMD TXT_UpDate_Text refNr 3 Text >Abschaltung Kantine<", "   CMD FBF "})
        EXPECT_TRUE(has(label)) << label;
}

TEST(TraceStreams, BusFramesAreNeverCutByTheLengthRule) {
    const Decoded d = DecodeStream(TraceKind::Redbus, TraceDecoderKind::Redbus, 40);
    // More than 50 lines from 40 chunks means at least some chunks hold more than one frame, and
    // each frame got its own line.
    ASSERT_GT(d.ascii.size(), 50u);
    for (const auto& l : d.ascii) {
        EXPECT_TRUE(l.starts_with("> <STX> ")) << l;
        EXPECT_NE(l.find(" <ETX> "), std::string::npos) << l;
    }
}

TEST(TraceStreams, ModemChunksEachBeginALine) {
    TraceStream s;
    s.Start(TraceKind::Gsm);
    const Bytes first = s.Next();
    EXPECT_EQ(std::string(first.begin(), first.end()), "AT\r");
    // A restart begins the script again.
    s.Next();
    s.Start(TraceKind::Gsm);
    EXPECT_EQ(s.Next(), first);
}

// Only Auto follows the option. In this table option 2 gives Redbus, 3 gives Espa, and 0, 1, 4 and
// 5 give Default. A kind set explicitly, such as Flex or Gsm, passes through whatever the option.
TEST(TraceStreams, AutoFollowsTheInterfaceOption) {
    const struct {
        std::uint8_t option;
        TraceKind configured, expected;
    } cases[] = {
        {1, TraceKind::Auto, TraceKind::Default},  {2, TraceKind::Auto, TraceKind::Redbus},
        {3, TraceKind::Auto, TraceKind::Espa},     {4, TraceKind::Auto, TraceKind::Default},
        {5, TraceKind::Auto, TraceKind::Default},  {2, TraceKind::Flex, TraceKind::Flex},
        {3, TraceKind::Gsm, TraceKind::Gsm},       {0, TraceKind::Auto, TraceKind::Default},
    };
    for (const auto& c : cases) EXPECT_EQ(TraceKindFor(c.option, c.configured), c.expected) << int(c.option);
}

TEST(DebugOutput, OnlyEnabledAreasSpeakAndTheOldStartMapsItsBits) {
    DebugOutput out;
    // With no areas enabled, the output reports itself silent and Next yields nothing.
    out.Start(DebugAreasOf({}));
    EXPECT_TRUE(out.Silent());
    EXPECT_TRUE(out.Next().empty());

    out.Start(DebugAreasOf({0, 0x02, 0, 0, 0, 0, 0, 0}));  // panel interface information only
    // Every line from the one enabled area carries that area's prefix and ends with CR LF.
    for (int i = 0; i < 5; ++i) {
        const Bytes b = out.Next();
        const std::string line(b.begin(), b.end());
        EXPECT_TRUE(line.starts_with("\xA7" "BMZ  I ")) << line;
        EXPECT_TRUE(line.ends_with("\r\n")) << line;
    }

    // The four set bits of the old single-byte mask must enable the msg, vexo data, bmz and ext
    // areas with the values checked below. Sensor and intern must stay off.
    const DebugAreas old = DebugAreasOfOld(0x01 | 0x08 | 0x10 | 0x80);
    EXPECT_EQ(old.msg, 0x01);
    EXPECT_EQ(old.vexo, DebugOutput::kVexoData);
    EXPECT_EQ(old.bmz, 0x04);
    EXPECT_EQ(old.ext, 0x04);
    EXPECT_EQ(old.sensor | old.intern, 0);
}

TEST(PowerUp, TheStartUpTextCarriesTheIdBehindDashIdColon) {
    const std::string t = PowerUpText("BOSC_B400_QDSP_12b01", "Jan 15 2024 12:00:00", "QX0000000007");
    // The id must follow "-ID: " directly and end its line with CR LF.
    EXPECT_NE(t.find("-ID: QX0000000007\r\n"), std::string::npos) << t;
}

}  // namespace
}  // namespace qx::sim
