// The exchange primitives against scripted bytes: results, bytes on the wire and transfer-log lines.
#include "link_fixture.h"
#include "link/link_types.h"

namespace qx::test {
namespace {

using ExchangeTest = LinkFixture;

// Drops a built frame's first byte, giving the bytes ReadAnswer returns.
Bytes Body(const Bytes& frame) { return Bytes(frame.begin() + 1, frame.end()); }
// Joins byte strings in order so several frames can be scripted as one reply.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ExchangeTest, AddressOutsideBusIsSentAsZeroWithErrorLine) {
    // An address above 64 is sent as 0 and logged as an error; 64 itself passes unchanged.
    EXPECT_EQ(link->BuildCmdFrame('A', 65), BuildCmdFrame('A', 0));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR9131 COM Read configuration Invalid address 65"));
    EXPECT_EQ(link->BuildCmdFrame('A', 64), BuildCmdFrame('A', 64));
}

TEST_F(ExchangeTest, WaitForAck) {
    struct Case {
        Bytes incoming;
        TCmdResult result;
        const char* logPart;
    };
    const Case cases[] = {
        {{kAck}, CmdAck, "<== ACK        > 06 < ."},
        {{kNak}, CmdNak, "<== NAK        > 15 < ."},
        {{0x41, kAck}, CmdAck, "<== ACK WRONG  > 41 < A"},
        {{0x41}, CmdTimeout, "ERR8017 ******** ACK TIMEOUT Waittime 500 ms"},
        {{}, CmdTimeout, "ERR8017 ******** ACK TIMEOUT Waittime 500 ms"},
    };
    // A stray byte before the ACK is logged as ACK WRONG but the ACK still counts; a stray byte
    // alone, or nothing, times out only after the full 500 ms has passed on the test clock.
    OpenPort();
    for (const auto& c : cases) {
        wire->Inject(0, c.incoming);
        const auto t0 = clock.NowMs();
        EXPECT_EQ(link->WaitForAck(500), c.result);
        EXPECT_TRUE(log->Contains(c.logPart)) << c.logPart;
        if (c.result == CmdTimeout) {
            EXPECT_GE(clock.NowMs() - t0, 500);
        }
    }
}

TEST_F(ExchangeTest, ReadAnswer) {
    const Bytes j = BuildCmdFrame('J', 0);
    Bytes overlong{kStx};
    overlong.insert(overlong.end(), 300, 0x55);
    struct Case {
        const char* what;
        Bytes incoming;
        TCmdResult result;
        Bytes answer;
        const char* logPart;
    };
    // Noise before STX is skipped, a whole frame still has its checksum verified, more than 255
    // bytes is a data error with 256 kept, and a frame that is cut off or missing times out.
    const Case cases[] = {
        {"noise then frame", Cat({{0x11, 0x00}, j}), CmdDataOk, Body(j), "<== RDATA      > 04 4A 00 03 4D < .J..M"},
        {"flash confirmation", BuildCmdFrameByte('X', '1', 3), CmdDataOk, Body(BuildCmdFrameByte('X', '1', 3)),
         "<== FLASH OK   > "},
        {"checksum checked", {0x02, 0x05, 0x41, 0x01, 0x33, 0x03, 0x99}, CmdCsError,
         {0x05, 0x41, 0x01, 0x33, 0x03, 0x99}, "<== ERR8011 CS ERROR > 05 41 01 2A 03 99 <"},  // data untrusted: hidden
        {"over 255 bytes", overlong, CmdDataError, Bytes(256, 0x55), "ERR8010 READ 1"},
        {"partial", {0x02, 0x09, 0x41}, CmdTimeout, {0x09, 0x41}, "<== ERR8005 TIMEOUT 2 > 09 41 < .A"},
        {"nothing", {}, CmdTimeout, {}, "ERR8004 TIMEOUT 2"},
    };
    OpenPort();
    for (const auto& c : cases) {
        link->ComOpenQuelix();  // fresh ring
        wire->Inject(0, c.incoming);
        // The answer starts non-empty so each case proves ReadAnswer replaces it, even when
        // nothing arrives.
        Bytes answer{0xEE};
        EXPECT_EQ(link->ReadAnswer(answer, 1000), c.result) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_TRUE(log->Contains(c.logPart)) << c.what;
    }
}

TEST_F(ExchangeTest, SentLinesPadTheLabel) {
    // Labels shorter than ten characters are padded to ten before " > ", so "ACK " gains spaces
    // while "READ_DevInfo " at thirteen is kept whole.
    EXPECT_EQ(SentLine("ACK ", {kAck}), "==> ACK        > 06 <");
    EXPECT_EQ(SentLine("READ_DevInfo ", BuildCmdFrame('A', 1)), "==> READ_DevInfo  > 02 04 41 01 03 47 <");
    OpenPort();
    link->MyComWrite(BuildCmdFrame('J', 0), "END");
    EXPECT_TRUE(log->Contains("==> END        > 02 04 4A 00 03 4D <"));
}

TEST_F(ExchangeTest, ChangeBaudRate) {
    // This is the echo of a device that accepts the switch. The port changes speed only after an
    // ACK followed by exactly this echo; otherwise it stays at 19200, yet ChangeBaudRate still
    // returns true.
    const Bytes k38400 = BuildCmdFrameByte('K', 1, 0);
    struct Case {
        const char* what;
        std::deque<Bytes> replies;
        int rateAfter;
        const char* logPart;
    };
    const Case cases[] = {
        {"echo accepted", {Cat({{kAck}, k38400})}, 38400, "==> Change BR 38400 accepted"},
        {"ACK without echo", {{kAck}}, 19200, "==> Change BR 38400 not accepted"},
        {"echo of another speed", {Cat({{kAck}, BuildCmdFrameByte('K', 2, 0)})}, 19200, "not accepted"},
        {"no ACK", {{}}, 19200, "==> Change BR 38400 NO ACK"},
    };
    for (const auto& c : cases) {
        // Each case starts closed at 19200 so a switch from the previous case does not carry over.
        link->MyComClose();
        port->SetBaudRate(19200);
        OpenPort();
        Script(c.replies);
        EXPECT_TRUE(link->ChangeBaudRate("38400")) << c.what;
        EXPECT_EQ(port->BaudRate(), c.rateAfter) << c.what;
        EXPECT_TRUE(log->Contains(c.logPart)) << c.what;
    }
}

TEST_F(ExchangeTest, ChangeBaudRateWithoutTraffic) {
    OpenPort();
    const auto before = wire->WrittenByA().size();
    // Neither the current rate nor a rate missing from the list sends anything; the latter only
    // shows a warning.
    EXPECT_TRUE(link->ChangeBaudRate("19200"));  // already set
    EXPECT_TRUE(link->ChangeBaudRate("12345"));  // not in the list: warning only
    EXPECT_TRUE(ShownContains("WRN9001 Warning"));
    EXPECT_EQ(wire->WrittenByA().size(), before);
}

TEST_F(ExchangeTest, ChangeBaudRateRefusedByPort) {
    refusedRates = {115200};
    link->SetPortName("MEM");
    OpenPort();
    // A rate the port refuses makes ChangeBaudRate fail and write a transfer-log line.
    EXPECT_FALSE(link->ChangeBaudRate("115200"));
    EXPECT_TRUE(log->Contains("==> COM9011 Com Port Close 115200 nicht unterstützt"));
}

TEST_F(ExchangeTest, DeviceDefaultBaudrateTriesFastSpeedsThenReturnsTo19200) {
    struct Case {
        std::vector<int> refused;
        std::deque<Bytes> replies;
        int ends;  // 'J' frames sent
    };
    // ends counts 'J' frames of six bytes each: an ACK to the first stops the loop, no ACK at all
    // tries three speeds, and a refused speed is skipped without sending; the port always ends at
    // 19200.
    const Case cases[] = {
        {{}, {{kAck}}, 1},
        {{}, {{}, {kAck}}, 2},
        {{}, {}, 3},
        {{256000}, {}, 2},  // a port that refuses 256000 skips it silently
    };
    for (const auto& c : cases) {
        refusedRates = c.refused;
        link->SetPortName("MEM");
        OpenPort();
        Script(c.replies);
        const auto before = wire->WrittenByA().size();
        link->deviceDefaultBaudrate();
        EXPECT_EQ(wire->WrittenByA().size() - before, 6u * c.ends);
        EXPECT_EQ(port->BaudRate(), 19200);
    }
}

TEST_F(ExchangeTest, ReadDataRetriesChecksumErrorsWithRepeatRequests) {
    // The same frame with its checksum byte inverted.
    Bytes bad = BuildCmdFrameByte('E', 'x', 4);
    bad.back() ^= 0xFF;
    const Bytes good = BuildCmdFrameByte('E', 'x', 4);
    struct Case {
        std::deque<Bytes> repeatReplies;
        bool ok;
        const char* dialog;
    };
    const Case cases[] = {
        {{Cat({{kAck}, good})}, true, nullptr},
        {{Cat({{kAck}, bad}), Cat({{kAck}, bad})}, false, "ERR9124 COM Device 0  Reading texts Checksum error"},
        {{{kAck}, {kAck}}, false, "ERR9123 COM Device 0  Reading texts"},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        OpenPort();
        // The damaged frame is already on the line when ReadData starts; the scripted replies
        // answer only the repeat requests.
        wire->Inject(0, bad);
        Script(c.repeatReplies);
        const auto before = wire->WrittenByA().size();
        Bytes answer;
        EXPECT_EQ(link->ReadData(answer, 4), c.ok);
        const Bytes all = wire->WrittenByA();
        const Bytes written(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        Bytes expected = BuildRepeatFrame();
        // When both repeats fail, by checksum or by silence, ReadData sends two repeat frames and
        // then a 'J' frame for address 4 before giving up.
        if (!c.ok) expected = Cat({BuildRepeatFrame(), BuildRepeatFrame(), BuildCmdFrame('J', 4)});
        EXPECT_EQ(written, expected);
        if (c.dialog) {
            EXPECT_TRUE(ShownContains(c.dialog)) << c.dialog;
        }
        if (c.ok) {
            EXPECT_EQ(answer, Body(good));
        }
    }
}

// With nothing answering the frame goes out four times, three of them counted as repeats, and no
// ACK is seen; ReportRepeats then posts a warning and writes a transfer-log line.
TEST_F(ExchangeTest, RequestExchangeSendsFourTimesAndReportsRepeats) {
    OpenPort();
    const Bytes frame = BuildCmdFrame('B', 2);
    auto ex = link->RequestExchange(frame, "READ_Config", 1500);
    EXPECT_EQ(ex.result, CmdTimeout);
    EXPECT_FALSE(ex.acked);
    EXPECT_EQ(ex.repeatCount, 3);
    EXPECT_EQ(wire->WrittenByA(), Cat({frame, frame, frame, frame}));
    link->ReportRepeats("READ_Config", ex.repeatCount);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9020 COM READ_Config Number of transmission errors: 3"));
    EXPECT_TRUE(log->Contains("INF8009 READ_Config RepeatCount 3 "));
}

TEST_F(ExchangeTest, RequestExchangeAcknowledgesTheAnswer) {
    OpenPort();
    const Bytes answer = BuildCmdFrameByte('B', 7, 2);
    // The first send gets no reply and the second gets the ACK and the answer, so one repeat is
    // counted and the link sends a final ACK for the answer.
    Script({{}, Cat({{kAck}, answer})});
    auto ex = link->RequestExchange(BuildCmdFrame('B', 2), "READ_Config", 1500);
    EXPECT_EQ(ex.result, CmdDataOk);
    EXPECT_EQ(ex.repeatCount, 1);
    EXPECT_EQ(ex.answer, Body(answer));
    EXPECT_EQ(wire->WrittenByA().back(), kAck);
}

// An answer to another command (a late one, one left in the read-ahead) is never taken for the
// answer to the command just sent.
TEST_F(ExchangeTest, AnswersAreMatchedToTheirCommand) {
    const Bytes info = BuildCmdFrameByte('A', 'i', 1);
    const Bytes connect = BuildCmdFrameByte('@', 2, 1);
    struct Case {
        const char* what;
        Bytes reply;
        TCmdResult result;
        Bytes answer;
    };
    // The connect answer read first is dropped and logged as DBG8012, and the information answer
    // after it is taken; with only the late answer the request times out.
    const Case cases[] = {
        {"late answer of another command first", Cat({{kAck}, connect, info}), CmdDataOk, Body(info)},
        {"only a late answer", Cat({{kAck}, connect}), CmdTimeout, {}},
    };
    for (const auto& c : cases) {
        OpenPort();
        Script({c.reply});
        const auto ex = link->RequestExchange(BuildCmdFrame('A', 1), "READ_DevInfo ", 500, 1, 1000);
        EXPECT_EQ(ex.result, c.result) << c.what;
        EXPECT_EQ(ex.answer, c.answer) << c.what;
    }
    EXPECT_TRUE(log->Contains("<== DBG8012 DROPPED > 05 40 01 02 03 45 <"));
}

TEST_F(ExchangeTest, InputIsEmptiedOnOpenAndBeforeEachRequest) {
    const Bytes info = BuildCmdFrameByte('A', 'i', 1);
    // Left on the line before the port opens.
    link->MyComClose();
    wire->Inject(0, Cat({{kAck}, info}));
    OpenPort();
    EXPECT_EQ(link->WaitForAck(100), CmdTimeout);
    // Read ahead with an answer: a second copy (the answer to a re-send) does not survive the next
    // request, to which the device says nothing.
    Script({Cat({{kAck}, info, {kAck}, info}), {}, {}});
    EXPECT_EQ(link->RequestExchange(BuildCmdFrame('A', 1), "A", 500, 1).result, CmdDataOk);
    link->MyComWrite(BuildCmdFrame('A', 1), "A");
    EXPECT_EQ(link->WaitForAck(500), CmdTimeout);
}

// A damaged answer is asked for again; a missing one is not: the device's last answer may then be
// an older one.
TEST_F(ExchangeTest, DamagedAnswerIsAskedForAgainWithTheRepeatRequest) {
    const Bytes good = BuildCmdFrameByte('B', 7, 2);
    Bytes bad = good;
    // Changing one byte spoils the checksum.
    bad[4] ^= 0x5A;
    struct Case {
        std::deque<Bytes> replies;  // to the request, then to each repeat request
        TCmdResult result;
        int repeats;
    };
    const Case cases[] = {
        {{Cat({{kAck}, bad}), Cat({{kAck}, good})}, CmdDataOk, 1},
        {{Cat({{kAck}, bad}), Cat({{kAck}, bad}), Cat({{kAck}, bad})}, CmdCsError, 2},
        {{Cat({{kAck}, Bytes(good.begin(), good.end() - 2)}), Cat({{kAck}, good})}, CmdDataOk, 1},  // cut off
        {{{kAck}, Cat({{kAck}, good})}, CmdTimeout, 0},
    };
    // A bad or cut-off answer is asked for again with the repeat frame; when the repeats also
    // bring bad answers the exchange ends as CmdCsError after two repeats; an ACK with no answer
    // is not repeated and times out.
    for (const auto& c : cases) {
        OpenPort();
        Script(c.replies);
        const auto before = wire->WrittenByA().size();
        const auto ex = link->RequestExchange(BuildCmdFrame('B', 2), "READ_Config", 1500, 1);
        EXPECT_EQ(ex.result, c.result);
        const Bytes all = wire->WrittenByA();
        Bytes expected = BuildCmdFrame('B', 2);
        for (int i = 0; i < c.repeats; ++i) expected = Cat({expected, BuildRepeatFrame()});
        // Only a successful exchange ends with the ACK for the answer.
        if (c.result == CmdDataOk) expected.push_back(kAck);
        EXPECT_EQ(Bytes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
    }
}

// A stale answer is masked by what it carries, whoever reads it.
TEST_F(ExchangeTest, LateAnswersAreMaskedWhereverTheyAreLogged) {
    // The answer carries the digits 8642; the check below makes sure their hex never shows in any
    // received-bytes log line, wherever the answer turns up.
    Bytes pinAnswer = BuildFrame('O', 1, Bytes{'I', 'E', 'S', 'P', 'A', '0', '1', 0, 1, 2, 0, 1, 0, 0, 0, 0, 0,
                                                '8', '6', '4', '2', 0});
    const Bytes info = BuildCmdFrameByte('A', 'i', 1);
    const std::deque<Bytes> lines[] = {
        {Cat({pinAnswer, {kAck}, info})},              // while the ACK is awaited
        {Cat({{kAck}, pinAnswer, info})},              // while the answer is awaited
        {Cat({{kAck}, Bytes(pinAnswer.begin(), pinAnswer.end() - 3)})},  // cut off at the deadline
    };
    for (const auto& l : lines) {
        OpenPort();
        Script(l);
        link->RequestExchange(BuildCmdFrame('A', 1), "READ_DevInfo ", 500, 1, 1000);
    }
    // The received bytes of all lines in a row, so that a PIN logged byte by byte shows too.
    std::string received;
    for (const auto& line : log->Lines())
        if (line.starts_with("<== ")) received += line.substr(line.find(" > ") + 3, line.find('<', 4) - line.find(" > ") - 3);
    EXPECT_EQ(received.find("38 36 34 32"), std::string::npos) << received;
    EXPECT_TRUE(log->Contains("ACK WRONG"));
    EXPECT_TRUE(log->Contains("DBG8012 DROPPED"));
    EXPECT_TRUE(log->Contains("ERR8005 TIMEOUT 2"));
}

TEST_F(ExchangeTest, WaitForFlashOK) {
    struct Case {
        std::deque<Bytes> replies;
        bool ok;
        const char* shown;
        const char* posted;
    };
    // Only an ACK followed by the 'X' confirmation succeeds and posts the OK line; a NAK, a
    // missing or foreign confirmation, and a malformed 'X' frame each show their own error.
    const Case cases[] = {
        {{Cat({{kAck}, BuildCmdFrameByte('X', '1', 3)})}, true, nullptr, "I INF9004 COM Device 3 Flash >Config< OK"},
        {{{kNak}}, false, "ERR9121 COM Device 0  Config NAK", nullptr},
        // Acknowledged but not confirmed: stored or not, only a read can tell.
        {{{kAck}}, false, "ERR9132 COM Device 0  FLASH >Config<\r\nThe device did not confirm the write", nullptr},
        {{Cat({{kAck}, BuildCmdFrameByte('@', 1, 1)})}, false, "ERR9132", nullptr},
        {{Bytes{kAck, kStx, 0x03, 'X', kEtx, 0x03 ^ 'X' ^ kEtx}}, false, "ERR9127 COM Device 0  FLASH >Config<", nullptr},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        OpenPort();
        Script(c.replies);
        link->MyComWrite(BuildFrame('b', 3, Bytes(128, 0)), "WRITE");
        EXPECT_EQ(link->WaitForFlashOK("Config", 3), c.ok);
        if (c.shown) {
            EXPECT_TRUE(ShownContains(c.shown)) << c.shown;
        }
        if (c.posted) {
            EXPECT_TRUE(PostedContains(PostKind::LogLine, c.posted)) << c.posted;
        }
    }
}

TEST_F(ExchangeTest, OpenFailureIsShownOnceWithItsFix) {
    // Both opens fail, but the dialog, which names the dialout group, is shown only once; the
    // error is also posted as a log line.
    port->FailOpen(PortOpenError::PermissionDenied);
    EXPECT_FALSE(link->ComOpenQuelix());
    EXPECT_FALSE(link->ComOpenQuelix());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("ERR9006 ComOpenQuelix\r\nError ERR9140"), std::string::npos);
    EXPECT_NE(dialogs.shown[0].text.find("dialout"), std::string::npos);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR7045 COM ERROR ERR9140"));
}

TEST_F(ExchangeTest, ShowComErrorTexts) {
    // The target address 5 appears in the timeout text.
    ctx.TargetDevAdr = 5;
    struct Case {
        TCmdResult r;
        const char* text;
    };
    const Case cases[] = {
        {CmdTimeout, "ERR9123 COM Device 5  READ_X\r\nDevice not responding.\r\nCheck the configuration"},
        {CmdPortNotExist, "ERR9129 COM Interface MEM not available"},
        {CmdNotConnected, "ERR9120 COM\r\nNo connection to device."},
        {CmdDataOk, nullptr},
        {CmdNoData, nullptr},
    };
    // Each shown text must start with the expected prefix and also be posted as an error log line;
    // success and no-data results show nothing.
    for (const auto& c : cases) {
        dialogs.shown.clear();
        link->ShowComError(c.r, "READ_X");
        if (!c.text) {
            EXPECT_TRUE(dialogs.shown.empty());
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text.rfind(c.text, 0), 0u) << dialogs.shown[0].text;
        EXPECT_TRUE(PostedContains(PostKind::LogLine, std::string("E ") + c.text));
    }
}

}  // namespace
}  // namespace qx::test
