/*
 * Tests for the ESPA line monitor, mainly EspaLine, which takes received bytes, answers them on
 * the wire and writes readable lines to the hex, data and telegram views and to the logs.
 * MonitorFixture builds an EspaLine on a fake clock and captures everything it sends, waits for,
 * shows and logs, so each test feeds bytes to OnReceive and checks those captures. Timer behaviour
 * such as the quiet-line status and CTS checks runs only through Poll, which the fixture drives
 * one simulated second at a time. Free functions for the block checksum, telegram decoding and the
 * daily log files are tested on their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>

#include "espa_peer.h"
#include "monitor/espa_line.h"
#include "monitor/espa_log_files.h"
#include "monitor/espa_test_support.h"
#include "trace/trace_text.h"

namespace qx {
namespace {

// Frame bytes used to build raw blocks by hand where Block would produce a well-formed one.
constexpr char kSOH = 0x01, kSTX = 0x02, kUS = 0x1F;

using test::RecordingLogs;

// Owns every output the line can produce; the EspaLine member is declared last so the captures its
// callbacks write into are already built when it is initialised.
struct MonitorFixture {
    // Every expected line prefix 07:08:09 comes from this clock's hour, minute and second fields.
    FakeClock clock{LocalTime{2026, 5, 6, 7, 8, 9, 10, 3}};
    ScriptedDialogs dialogs;
    RecordingLogs logs;
    std::string sent;
    // Each wait EspaLine asks for, in milliseconds, in order; the GSM flow expects a single 500.
    std::vector<int> waits;
    std::vector<std::string> hexView, dataView, telegramView;
    std::map<int, std::string> panels;
    // Read by the line as its CTS state: true and false are the two levels, while an empty value
    // (reset) makes the line stop listening at the next poll.
    std::optional<bool> cts = true;
    EspaLine line{clock,
                  dialogs,
                  Lang::De,
                  {[this](std::string_view b) { sent += b; }, [this](int ms) { waits.push_back(ms); },
                   [this] { return cts; }},
                  {[this](const std::string& l) { hexView.push_back(l); },
                   [this](const std::string& l) { dataView.push_back(l); },
                   [this](const std::string& l) { telegramView.push_back(l); },
                   [this](int p, const std::string& t) { panels[p] = t; }},
                  &logs};

    // Start already writes to the views, the wire and the logs, so these are cleared afterwards
    // and each test sees only its own traffic; panels is kept, which is why the status tests can
    // read the start state at once.
    explicit MonitorFixture(int mode = 1) {
        line.SetMode(mode);
        line.Start();
        hexView.clear(), dataView.clear(), telegramView.clear(), sent.clear();
        logs = RecordingLogs();
    }
    // Poll only sees time that has passed, so each second is advanced and polled separately;
    // Seconds(30) therefore hits the 30-second quiet check on the last step.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(1000);
            line.Poll();
        }
    }
};

// A data block with its BCC, the way the simulated device builds it.
std::string Block(char header, const std::vector<std::pair<char, std::string>>& records, bool goodBcc = true) {
    // XOR with 0x55 always changes the last byte, so a block built with goodBcc false never
    // carries a matching BCC.
    std::string b = sim::EspaBlock(header, records);
    if (!goodBcc) b.back() = static_cast<char>(b.back() ^ 0x55);
    return b;
}

// A wrong last byte makes the check text name the BCC the block should have carried.
TEST(EspaBcc, KnownVector) {
    const std::string block("\x01\x31\x02\x31\x1F\x41\x03\x5F", 8);
    EXPECT_EQ(EspaBcc(block), 0x5F);
    EXPECT_EQ(EspaBccCheck(block), "   CS  OK");
    EXPECT_EQ(EspaBccCheck(block.substr(0, 7) + "\x60"), "   CS  ERROR  Soll 5F");
}

// Only blocks with a complete SOH to ETX frame decode; a lone ACK, a short frame and bytes before
// SOH all give an empty telegram. An unknown header or record type is shown as Unbekannt instead
// of being dropped.
TEST(EspaTelegram, Decoding) {
    struct Case {
        std::string block, telegram;
    } cases[] = {
        {Block('1', {{'1', "1234"}, {'2', "Feuer"}}), "Call to pager       Pager Nr. >1234<     Message >Feuer<    "},
        {Block('2', {{'2', "Br{cke |l"}}), "Status Information  Message >Br\xE4" "cke \xF6l<    "},
        {Block('1', {{'3', "[\\]}~"}}), "Call to pager       Beep >[\\]}~<    "},  // only messages convert
        {Block('9', {{'1', "5"}}), "Unbekannt           Pager Nr. >5<    "},
        {Block('1', {{'9', "5"}, {'1', "6"}}), "Unbekannt          >5<     Pager Nr. >6<    "},
        {std::string("\x01\x31\x02\x31\x1F" "12", 7), ""},  // neither RS nor ETX: nothing
        {"\x06", ""},
        {std::string("xx\x01\x31", 4), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeTelegram(c.block), c.telegram);
}

// The ENQ line and its EOT answer share one timestamp because the fake clock does not move during
// OnReceive.
TEST(EspaLine, EnquiryIsAnsweredWithEot) {
    MonitorFixture f;
    f.line.OnReceive("2\x05");
    EXPECT_EQ(f.sent, "\x04");
    ASSERT_EQ(f.dataView.size(), 2u);
    EXPECT_EQ(f.dataView[0], "07:08:09 RX: 2<ENQ> ");
    EXPECT_EQ(f.dataView[1], "07:08:09 TX: <EOT> ");
    EXPECT_EQ(f.hexView[0], "07:08:09 RX: 32 05 ");
    EXPECT_TRUE(f.telegramView.empty());
}

// Each complete block gets ACK or NAK at once and leaves nothing pending; a malformed one is
// refused as a checksum error and is not counted as a line error.
TEST(EspaLine, BlocksAreAnsweredWhateverTheirShape) {
    struct Case {
        std::string block;
        char answer;
        std::string dataEnd;
    } cases[] = {
        {Block('1', {{'1', "1234"}, {'2', "Feuer"}}), '\x06', "   CS  OK"},
        {Block('1', {{'1', "1234"}}, false), '\x15', "   CS  ERROR  Soll "},
        {std::string("\x01\x31\x02\x31" "12\x03", 7) + "\x03", '\x15', "   CS  ERROR  Soll "},  // missing US
        {Block('1', {{'2', "a\x1F" "b"}}), '\x06', "   CS  OK"},                              // value holds US
        {Block('1', {{' ', "1 2"}}), '\x06', "   CS  OK"},                                  // blank after STX
        {Block('1', {{'2', "line\r\nbreak"}}), '\x06', "   CS  OK"},                        // CR LF inside a block
        {std::string("\x01" "1\x02\x03" "0", 5), '\x06', "   CS  OK"},                      // shortest block
    };
    for (const auto& c : cases) {
        MonitorFixture f;
        f.line.OnReceive(c.block);
        EXPECT_EQ(f.sent, std::string(1, c.answer)) << f.dataView.front();
        ASSERT_FALSE(f.dataView.empty());
        EXPECT_NE(f.dataView.front().find(c.dataEnd), std::string::npos) << f.dataView.front();
        EXPECT_TRUE(f.line.Pending().empty());
        EXPECT_EQ(f.line.ErrorCount(), 0);
    }
}

// A block counts as complete only when it is longer than four bytes and ETX is its second-last
// byte. Four bytes with ETX second last, or five bytes with ETX third last, stay pending and get
// no answer.
TEST(EspaLine, ABlockIsCompleteOnlyBeyondFourCharactersWithEtxSecondLast) {
    struct Case {
        std::string bytes;
        bool complete;
    } cases[] = {
        {std::string("\x01\x03" "x", 3), false},
        {std::string("\x01" "1\x03" "2", 4), false},
        {std::string("\x01\x02\x03\x01", 4), false},
        {std::string("\x01" "1\x02\x03" "0", 5), true},
        {std::string("\x01" "1\x03\x02" "0", 5), false},
    };
    for (const auto& c : cases) {
        MonitorFixture f;
        f.line.OnReceive(c.bytes);
        std::string hex;
        AppendHexBlank(hex, c.bytes);
        EXPECT_EQ(f.sent.empty(), !c.complete) << hex;
        EXPECT_EQ(f.line.Pending().empty(), c.complete) << hex;
    }
}

// Three paths, in mode 1 and mode 2, must show ESC and BEL as <1B> and <07> in every view and text
// log, while the raw log keeps the bytes unchanged.
TEST(EspaLine, ControlCharactersOfTheLineNeverReachViewsOrTextLogsRaw) {
    const std::string escape = "\x1B]0;PWNED\x07\x1B[2J";
    struct Case {
        int mode;
        std::string bytes;
        std::string shown;  // in the data or telegram view
    } cases[] = {
        {1, escape + "\r\n", "<1B>]0;PWNED<07><1B>[2J<CR> <LF> "},
        // The message and the SMS read brackets as the German letters of their 7-bit variants.
        {1, Block('1', {{'1', "12"}, {'2', escape}}), "Message ><1B>Ü0;PWNED<07><1B>Ä2J<"},
        {2, "AT+CMGS=\"1\"\r" + escape + "\x1A", "Text ><1B>]0;PWNED<07><1B>Ä2J<"},
    };
    for (const auto& c : cases) {
        MonitorFixture f(c.mode);
        f.line.OnReceive(c.bytes);
        std::string people;
        // All six human-readable outputs are joined so one search covers every place a control
        // byte could leak.
        for (const auto* lines : {&f.hexView, &f.dataView, &f.telegramView, &f.logs.hex, &f.logs.data, &f.logs.telegram})
            for (const auto& l : *lines) people += l + "\n";
        EXPECT_NE(people.find(c.shown), std::string::npos) << people;
        EXPECT_EQ(people.find_first_of("\x1B\x07"), std::string::npos) << people;
        EXPECT_NE(f.logs.raw.find(escape), std::string::npos);  // the raw log keeps the bytes
    }
}

// The data line ends with the BCC byte in hex followed by the check text, which is why the
// expected line is built from block.back().
TEST(EspaLine, GoodBlockShowsTelegramAndBcc) {
    MonitorFixture f;
    const std::string block = Block('1', {{'1', "1234"}, {'2', "Feuer"}});
    f.line.OnReceive(block);
    ASSERT_EQ(f.telegramView.size(), 1u);
    EXPECT_EQ(f.telegramView[0], "07:08:09 Call to pager       Pager Nr. >1234<     Message >Feuer<    ");
    const std::string bcc(ByteToHex(static_cast<std::uint8_t>(block.back())));
    EXPECT_EQ(f.dataView[0], "07:08:09 RX: <SOH> 1<STX> 1<US> 1234<RS> 2<US> Feuer<ETX> " + bcc + "   CS  OK");
    EXPECT_EQ(f.logs.raw, block);
    EXPECT_EQ(f.logs.telegram, f.telegramView);
}

// The device repeats a block refused for its BCC: the pager gets one call, so the views and the log list one.
TEST(EspaLine, ABlockRefusedForItsBccIsNoCallAndItsRepetitionIsOne) {
    MonitorFixture f;
    f.line.OnReceive(Block('1', {{'1', "1234"}, {'2', "Feuer"}}, false));
    EXPECT_EQ(f.sent, "\x15");
    EXPECT_TRUE(f.telegramView.empty()) << f.telegramView.front();
    EXPECT_TRUE(f.logs.telegram.empty());
    f.line.OnReceive(Block('1', {{'1', "1234"}, {'2', "Feuer"}}));
    f.line.OnReceive("\x04");
    EXPECT_EQ(f.sent, "\x15\x06");
    ASSERT_EQ(f.telegramView.size(), 1u);
    EXPECT_NE(f.telegramView[0].find("Pager Nr. >1234<"), std::string::npos);
    EXPECT_EQ(f.logs.telegram, f.telegramView);
    EXPECT_EQ(f.dataView.size(), 5u) << "both blocks and every answer still show as data";
}

// Leading noise is skipped up to SOH, so the block that follows is still ACKed.
TEST(EspaLine, GarbageBeforeABlockAndOverlongBlocksNeverSilenceTheLine) {
    MonitorFixture f;
    f.line.OnReceive("noise" + Block('1', {{'1', "1"}}));
    EXPECT_EQ(f.sent, "\x06");
    f.sent.clear();
    // 300 bytes without ETX overflow kLineMax; the line answers NAK and keeps collecting, so
    // Pending never grows past the limit.
    f.line.OnReceive(std::string{kSOH, '1', kSTX, '2', kUS} + std::string(300, 'x'));
    EXPECT_EQ(f.sent, "\x15");  // refused when the line is full, then the rest is collected anew
    EXPECT_LE(f.line.Pending().size(), EspaLine::kLineMax);
}

// The wrong-protocol box appears at once, but the line stops only at the next Poll, which sends
// CAN and logs ERR1044 one second later, at 07:08:10.
TEST(EspaLine, ModemTrafficInEspaModeIsTheWrongProtocol) {
    MonitorFixture f;
    EXPECT_EQ(f.line.OnReceive("AT\rxyz"), 4u);  // reading stops after the next character
    EXPECT_TRUE(f.line.WrongProtocoll());
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    // The box names no code; the ERR1044 line follows at the next timer tick.
    EXPECT_EQ(f.dialogs.shown[0].text, "Empfangen wurde ein GSM Protokoll\r\n\r\nBitte richtiges Protokoll einstellen");
    f.Seconds(1);
    EXPECT_FALSE(f.line.Listening());
    EXPECT_EQ(f.sent, "\x18");  // stop sends CAN
    EXPECT_EQ(f.logs.info.front(), "07:08:10 ERR1044 Falsches Protokoll Bitte Prüfen  Verbindung wird geschlossen");
}

// Two ENQs are enough for mode 2 to report ESPA traffic.
TEST(EspaLine, EspaTrafficInGsmModeIsTheWrongProtocol) {
    MonitorFixture f(2);
    f.line.OnReceive("1\x05" "2\x05");
    EXPECT_TRUE(f.line.WrongProtocoll());
    ASSERT_EQ(f.dialogs.shown.size(), 1u);
    EXPECT_EQ(f.dialogs.shown[0].text, "Empfangen wurde ein ESPA Protokoll\r\n\r\nBitte richtiges Protokoll einstellen");
}

// Each modem command is echoed before its answer; the prompt follows a recorded 500 ms wait, and
// the text up to SUB is shown with {|~ read as äöü.
TEST(EspaLine, GsmSmsFlow) {
    MonitorFixture f(2);
    f.line.OnReceive("AT\r");
    EXPECT_EQ(f.sent, "AT\r" "\r\n" "OK\r\n");
    f.sent.clear();
    f.line.OnReceive("\nAT+CMGS=\"+491701234\"\r");
    EXPECT_EQ(f.sent, "\nAT+CMGS=\"+491701234\"\r" "\r\n" ">");
    EXPECT_EQ(f.waits, std::vector<int>{500});
    f.sent.clear();
    f.line.OnReceive("Feuer in Halle {|~\x1A");
    EXPECT_EQ(f.sent, "Feuer in Halle {|~\x1A" "+CMGS \r\n" "OK\r\n");
    ASSERT_EQ(f.telegramView.size(), 1u);
    EXPECT_EQ(f.telegramView[0], "07:08:09   SMS to :  +491701234     Text >Feuer in Halle äöü<");
    EXPECT_EQ(f.logs.raw, "AT\r\nAT+CMGS=\"+491701234\"\rFeuer in Halle {|~\x1A");
}

// The first PIN query answers SIM PIN and the second READY, so the state changes after one query.
TEST(EspaLine, PinIsAskedOnceThenReady) {
    MonitorFixture f(2);
    f.line.OnReceive("AT+CPIN?\r");
    f.line.OnReceive("AT+CPIN?\r");
    EXPECT_EQ(f.sent, "AT+CPIN?\r\r\n+CPIN: SIM PIN\r\nOK\r\n" "AT+CPIN?\r\r\n+CPIN: READY\r\nOK\r\n");
}

// After 30 seconds without input, panel 3 turns to error, and any received byte plus one poll
// turns it back. Panel 4 follows the CTS level, and losing CTS altogether stops the line.
TEST(EspaLine, ThirtyQuietSecondsTurnTheStatusToError) {
    MonitorFixture f;
    EXPECT_EQ(f.panels[3], " Status ESPA OK ");
    f.Seconds(29);
    EXPECT_EQ(f.panels[3], " Status ESPA OK ");
    EXPECT_EQ(f.panels[4], " RTS  OK ");
    f.Seconds(1);
    EXPECT_EQ(f.panels[3], " Status ESPA ERROR ");
    f.line.OnReceive("2\x05");
    f.Seconds(1);
    EXPECT_EQ(f.panels[3], " Status ESPA OK ");
    f.cts = false;
    f.Seconds(1);
    EXPECT_EQ(f.panels[4], " RTS  ERROR ");
    f.cts.reset();
    f.Seconds(1);
    EXPECT_FALSE(f.line.Listening());
}

// A line without its partner says what to check: at once when CTS is off, else once the line fell quiet.
TEST(EspaLine, AMissingPartnerIsNamedWithWhatToCheck) {
    const auto count = [](const std::vector<std::string>& lines, const char* code) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(code) != l.npos; });
    };
    MonitorFixture withCts;
    EXPECT_EQ(count(withCts.logs.info, "WRN4620"), 0);
    withCts.Seconds(29);
    EXPECT_EQ(count(withCts.telegramView, "WRN4621"), 0);
    withCts.Seconds(5);
    EXPECT_EQ(count(withCts.telegramView, "WRN4621"), 1) << "once, when the status turns to error";
    EXPECT_EQ(count(withCts.logs.info, "WRN4621"), 1);

    // Calling Start again with CTS off writes WRN4620 at once, naming CTS as the thing to check.
    MonitorFixture noCts;
    noCts.cts = false;
    noCts.line.Start();
    EXPECT_EQ(count(noCts.telegramView, "WRN4620"), 1);
    EXPECT_NE(noCts.telegramView.back().find("CTS"), std::string::npos);
}

// With logging off, received traffic still reaches the views but not the log files, while InfoLine
// writes to both the info log and the hex view.
TEST(EspaLine, LoggingOffKeepsLogsEmptyButInfoLinesReachThem) {
    MonitorFixture f;
    f.line.logging = false;
    f.line.OnReceive(Block('1', {{'1', "1"}}));
    EXPECT_TRUE(f.logs.raw.empty());
    EXPECT_TRUE(f.logs.hex.empty() && f.logs.data.empty() && f.logs.telegram.empty());
    EXPECT_FALSE(f.dataView.empty());
    f.line.InfoLine("Clear Ansicht");
    EXPECT_EQ(f.logs.info, std::vector<std::string>{"07:08:09 Clear Ansicht"});
    EXPECT_EQ(f.hexView.back(), "07:08:09 Clear Ansicht");
}

// A temporary folder named after the process id keeps parallel runs apart. The four files are
// named after the clock's day as two-digit year, month and day.
TEST(EspaLogFiles, FourDailyFilesInLogEspa) {
    const auto dir = std::filesystem::temp_directory_path() / ("qx_espa_logs_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FakeClock clock(LocalTime{2024, 12, 31, 23, 59, 58, 123, 2});
    EspaLogFiles logs(dir.string(), clock, Lang::En);
    std::vector<std::string> errors;
    logs.onError = [&](const std::string& e) { errors.push_back(e); };
    logs.RawBytes(std::string("\x01\x02", 2));
    logs.HexLine("RX: 01 02 ");
    logs.InfoLine("info");
    auto read = [&](const char* ext) {
        std::ifstream in(dir / "LOGESPA" / (std::string("ESPA_241231.") + ext), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // An info line goes into all four files, but into bin without a timestamp. Raw bytes go only
    // to bin and a hex line only to hex, and timestamps carry milliseconds.
    EXPECT_EQ(read("bin"), std::string("\x01\x02", 2) + "info");
    EXPECT_EQ(read("hex"), "23:59:58.123 RX: 01 02 \r\n23:59:58.123 info\r\n");
    EXPECT_EQ(read("esp"), "23:59:58.123 info\r\n");
    EXPECT_EQ(read("log"), "23:59:58.123 info\r\n");
    EXPECT_TRUE(errors.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qx
