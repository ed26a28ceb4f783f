#include <gtest/gtest.h>

#include "trace/trc_espa.h"
#include "trace_fixture.h"

namespace qx {
namespace {

using test::DecoderFixture;
using test::kStamp;

std::string Pre(const char* dir) { return std::string(kStamp) + " " + dir; }

TEST(TrcEspa, TopBitGivesDirectionAndAckStandsAlone) {
    DecoderFixture<TTrcEspa> f;
    f.Feed("\x82\xB1\x83");
    f.Feed("\x06");
    ASSERT_EQ(f.lines.size(), 2u);
    EXPECT_EQ(f.lines[0].ascii, Pre("RX < ") + "<STX>1<ETX>");
    EXPECT_EQ(f.lines[0].hex, Pre("RX < ") + "02 31 03 ");
    EXPECT_EQ(f.lines[0].raw, "\x82\xB1\x83");
    EXPECT_EQ(f.lines[1].ascii, Pre("TX > ") + "<ACK>");
    EXPECT_EQ(f.lines[1].hex, Pre("TX > ") + "06 ");
    EXPECT_EQ(f.lines[1].raw, "");  // the chunk's raw bytes follow with the next event
}

TEST(TrcEspa, AckEotNakEachOnALineOfTheirOwn) {
    DecoderFixture<TTrcEspa> f;
    f.Feed("1\x05\x04x\x15");
    f.Quiet(1100);
    std::vector<std::string> got;
    for (const auto& l : f.lines) got.push_back(l.ascii.substr(std::string(kStamp).size() + 6));
    EXPECT_EQ(got, (std::vector<std::string>{"1<ENQ>", "<EOT>", "x", "<NAK>"}));
}

TEST(TrcEspa, AtSwitchesToModemPathAtTheNextByte) {
    struct Case {
        std::string first;
        bool gsm;
    } cases[] = {{"AT", true}, {"xxxAT", true}, {"xxxxAT", false}, {std::string("x\0AT", 4), false}};
    for (const auto& c : cases) {
        DecoderFixture<TTrcEspa> f;
        f.Feed(c.first);
        EXPECT_EQ(f.dec.GSMTrace(), c.gsm) << c.first;
    }

    // The bytes behind "AT" take the modem path whether they come in the same receive event or
    // later: ACK is named within the line instead of standing alone, CR LF end the line.
    const std::string stream = "AT\x06+CMGF=1\r\nOK\r\n";
    for (const std::size_t piece : {stream.size(), std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        DecoderFixture<TTrcEspa> f;
        for (std::size_t i = 0; i < stream.size(); i += piece) f.Feed(std::string_view(stream).substr(i, piece));
        ASSERT_EQ(f.lines.size(), 2u) << piece;
        EXPECT_EQ(f.lines[0].ascii, Pre("TX > ") + "AT<ACK>+CMGF=1<CR><LF>") << piece;
        EXPECT_EQ(f.lines[0].hex, Pre("TX > ") + "41 54 06 2B 43 4D 47 46 3D 31 0D 0A") << piece;
        EXPECT_EQ(f.lines[1].ascii, Pre("TX > ") + "OK<CR><LF>") << piece;
    }
}

TEST(TrcEspa, ModemPathLineEnds) {
    struct Case {
        std::string chunk;
        std::vector<std::string> lines;  // readable parts
    } cases[] = {
        {"OK\rX", {"OK<CR>"}},                           // CR then not LF: ends before the X
        {"ab\x1A" "cd", {"ab<CtrlZ>"}},                  // Ctrl-Z ends the SMS text
        {"\x06\r\n", {"<ACK><CR><LF>"}},
        {std::string("a\0<CR>b", 7), {}},                // a typed <CR> behind NUL is not seen
    };
    for (const auto& c : cases) {
        DecoderFixture<TTrcEspa> f;
        f.Feed("AT");
        f.Quiet(1100);
        f.lines.clear();
        f.Feed(c.chunk);
        std::vector<std::string> got;
        for (const auto& l : f.lines) got.push_back(l.ascii.substr(std::string(kStamp).size() + 6));
        EXPECT_EQ(got, c.lines) << c.chunk;
    }
}

TEST(TrcEspa, LineWithoutPauseIsCutAndStopDropsPending) {
    DecoderFixture<TTrcEspa> f;
    f.Feed(std::string(300, 'x'));
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].hex.size() - (std::string(kStamp).size() + 6), TTrcEspa::kLineMaxBytes * 3);
    EXPECT_EQ(f.dec.PendingAscii().size(), 44u);
}

}  // namespace
}  // namespace qx
