// Message texts written to and read from the simulated device's text memory: the blocks on the wire,
// the memory the device keeps, the limits and the cancel paths, and the same under injected faults.
#include <random>

#include <gtest/gtest.h>

#include "link/blocks/text_memory_image.h"
#include "link/device_info.h"
#include "link/transfers/text_transfers.h"
#include "sim_runner.h"
#include "slow_device_port.h"
#include "text_memory.h"
#include "transfer_fixture.h"

namespace qx {
// A failing comparison shows the row, not its bytes.
inline void PrintTo(const TFatDataType& r, std::ostream* os) {
    *os << r.sLinie << "/" << r.sMelder << " [" << r.AlText1 << "|" << r.AlText2 << "|" << r.AlText3 << "] ["
        << r.StText1 << "|" << r.StText2 << "|" << r.StText3 << "]";
}
}  // namespace qx

namespace qx::test {
namespace {

std::vector<TFatDataType> Rows(int n, bool faults = false, int detectorDigits = 2) {
    std::vector<TFatDataType> rows;
    for (int i = 0; i < n; ++i) {
        TFatDataType r;
        r.sLinie = std::to_string(100 + i);
        r.sMelder = std::to_string(detectorDigits == 3 ? 100 + i % 900 : 1 + i % 99);
        r.AlText1 = "Brand " + std::to_string(i);
        r.AlText2 = "Halle " + std::to_string(i % 7);
        r.AlText3 = "Tor " + std::to_string(i % 3);
        if (faults) r.StText1 = "Kabel", r.StText2 = "Linie " + std::to_string(i), r.StText3 = "Keller";
        rows.push_back(r);
    }
    return rows;
}

// The rows as a format stores them: without a third line where it has none.
std::vector<TFatDataType> AsStored(std::vector<TFatDataType> rows, int format) {
    if (FatInputMask(format).LT3 == 0)
        for (auto& r : rows) r.AlText3.clear(), r.StText3.clear(), r.AbText3.clear();
    return rows;
}

TDeviceData Device(int format, std::vector<TFatDataType> rows) {
    TDeviceData d;
    d.cfg.msgConf.cTxtformat = static_cast<std::uint8_t>(format);
    d.FatTexte = std::move(rows);
    return d;
}

// What the device must hold after a write: the image, FF 00, then 0xFF to the end of the last block.
Bytes ExpectedMemory(const TDeviceData& d, TMdFormat md) {
    Bytes m = blocks::BuildTextMemoryImage(d.FatTexte, d.cfg.msgConf.cTxtformat, md, kTransferBufferSize).bytes;
    m.push_back(0xFF);
    m.push_back(0x00);
    m.resize((m.size() / 128 + 1) * 128, 0xFF);
    return m;
}

class TextTransferTest : public TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        sim::InstallTextHandlers(bus, texts);
        wire->SetResponder([this](const Bytes& b) { return Reply(b); });
    }

    // The simulator's faults, plus NAKs for the first `nakBlocks` text blocks; a device that NAKs has
    // not taken the frame.
    Bytes Reply(const Bytes& written) {
        const bool block = written.size() > 3 && written[0] == kStx && written[2] == 'G' && written[1] > 3;
        Bytes out = Respond(written);
        const bool acked = !out.empty() && out[0] == kAck;
        if (block && acked && nakBlocks > 0) {
            --nakBlocks;
            out = {kNak};
        }
        out = sim::ApplyFaults(std::move(out), faults, rng);
        if (acked && (out.empty() || out[0] != kAck)) bus.Rejected();
        return out;
    }

    bool Write(const TDeviceData& d, TextWriteReport* rep = nullptr) {
        return TextTransfers(env()).WriteTexte(d, 1, &progress, rep);
    }
    bool Read(TDeviceData& d, TextReadReport* rep = nullptr) { return TextTransfers(env()).ReadTexte(d, 1, &progress, rep); }
    const Bytes& Memory() { return texts->memory[1]; }
    // The link on a device that needs `delayMs` for every answer.
    void UseSlowDevice(int delayMs) {
        link = std::make_unique<DeviceLink>(
            [this, delayMs](const std::string&) {
                return std::make_unique<SlowDevicePort>([this](const Bytes& b) { return bus.Feed(b); }, clock, delayMs);
            },
            ctx, post, dialogs, clock);
        link->SetPause([this](int ms) { clock.Advance(ms); });
        link->Log().SetSink(log);
        link->SetPortLister([this] { return portList; });
        link->SetPortName(portList.front());
        link->EvaluatePortState();
    }

    std::shared_ptr<sim::TextMemoryStore> texts = std::make_shared<sim::TextMemoryStore>();
    int nakBlocks = 0;
    sim::Faults faults;
    std::mt19937 rng;
};

TEST_F(TextTransferTest, WrittenMemoryReadsBackInEveryLayout) {
    struct Case {
        int format;
        const char* build;
        int wireFormat;
    } cases[] = {{1, "Nov 26 2021 00:00:00", 1}, {4, "Nov 26 2021 00:00:00", 4}, {1, "Jan 27 2024 00:00:00", 5},
                 {3, "Jan 27 2024 00:00:00", 6}, {2, "Jan 26 2024 00:00:00", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Dev().buildText = c.build;
        const TDeviceData d = Device(c.format, Rows(40, true));
        TextWriteReport wr;
        ASSERT_TRUE(Write(d, &wr));
        EXPECT_EQ(wr.droppedLines, FatInputMask(c.format).LT3 == 0 ? 80 : 0) << "alarm and fault line 3";
        dialogs.shown.clear();
        EXPECT_EQ(Memory(), ExpectedMemory(d, blocks::MdFormatOfBuild(BuildStampOfText(c.build))));
        EXPECT_EQ(Memory()[4], c.wireFormat);
        EXPECT_EQ(wr.count, (std::array<int, 3>{40, 40, 0}));
        EXPECT_EQ(port->BaudRate(), 19200);

        auto back = std::make_unique<TDeviceData>();
        back->FatTexte = Rows(3);  // replaced, not added to
        TextReadReport rr;
        ASSERT_TRUE(Read(*back, &rr));
        EXPECT_TRUE(rr.complete());
        EXPECT_EQ(rr.read, 80);
        EXPECT_EQ(back->FatTexte, AsStored(d.FatTexte, c.format));
        EXPECT_EQ(back->cfg.msgConf.cTxtformat, c.wireFormat);
        EXPECT_EQ(port->BaudRate(), 19200);
        EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    }
}

// What the device cannot show as the project holds it is written anyway, and the warning says where.
TEST_F(TextTransferTest, LinesTheFormatCannotHoldAreNamedAndCounted) {
    struct Case {
        const char* what;
        int format;
        int dropped, cut;
        std::vector<std::string> shown;  // each message up to its line end
    } cases[] = {
        {"line 3 in Standard", 1, 2, 0,
         {"WRN9244 The text format \"Standard\" has no line 3: line 3 of 2 texts was not transferred "
          "(group/detector 100/1, 102/3)."}},
        {"line 3 in 3 lines Standard", 3, 0, 1,
         {"ERR001 At least one alarm text was too long and was truncated",
          "WRN9245 1 text lines were longer than the text format \"3 Zeilen Standard\" allows and were transferred "
          "cut (group/detector 101/2)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TFatDataType> rows = Rows(3);
        rows[1].AlText3.clear();
        rows[1].AlText1 = c.format == 1 ? "Brand" : "Brand Halle Nord";  // over 11 in the second case
        dialogs.shown.clear();
        TextWriteReport rep;
        ASSERT_TRUE(Write(Device(c.format, rows), &rep));
        EXPECT_EQ(rep.droppedLines, c.dropped);
        EXPECT_EQ(rep.cutLines, c.cut);
        EXPECT_TRUE(rep.linesLost());
        std::vector<std::string> shown;
        for (const auto& m : dialogs.shown) shown.push_back(m.text.substr(0, m.text.find('\r')));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Memory(), ExpectedMemory(Device(c.format, rows), tMdFormat2)) << "written all the same";
    }
}

TEST_F(TextTransferTest, ImageEndingOnABlockBoundaryStillGetsItsLastBlock) {
    // 15 + 87 * 41 + 2 = 3584 = 28 * 128 bytes of format 5.
    Dev().buildText = "Jan 27 2024 00:00:00";
    const TDeviceData d = Device(5, Rows(87));
    TextWriteReport rep;
    ASSERT_TRUE(Write(d, &rep));
    EXPECT_EQ(SentFrames('G'), 29);
    EXPECT_EQ(rep.blocks, 29);
    EXPECT_EQ(Memory().size(), 29u * 128);
    EXPECT_EQ(texts->refused.count(1), 0u);
}

TEST_F(TextTransferTest, ThreeDigitDetectorOnA2DigitBuildStopsBeforeSending) {
    Dev().buildText = "Jan 26 2024 00:00:00";  // 240126.0000: not after it
    EXPECT_FALSE(Write(Device(5, Rows(3, false, 3))));
    EXPECT_TRUE(ShownContains("ERR9045"));
    EXPECT_EQ(SentFrames('e'), 0);
    EXPECT_EQ(port->BaudRate(), 19200);
}

TEST_F(TextTransferTest, MoreTextsThanTheDeviceHoldsAreRefused) {
    TDeviceData d = Device(1, Rows(3, true));
    d.cfg.msgConf.MaxMsg = 5;
    const int connects = SentFrames('@');
    EXPECT_FALSE(Write(d));
    EXPECT_TRUE(ShownContains("maximum of 5 messages\r\nThere are 1 messages too many"));
    EXPECT_EQ(SentFrames('@'), connects);
}

TEST_F(TextTransferTest, HundredNakRepeatsAreAllowedPerWrite) {
    struct Case {
        int naks;
        bool ok;
    } cases[] = {{100, true}, {101, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.naks);
        texts->memory.clear();
        nakBlocks = c.naks;
        const TDeviceData d = Device(1, Rows(200));
        TextWriteReport rep;
        EXPECT_EQ(Write(d, &rep), c.ok);
        EXPECT_EQ(rep.nakRepeats, 100);
        if (c.ok) {
            EXPECT_EQ(Memory(), ExpectedMemory(d, tMdFormat2));
            EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN4003 Flash Anzahl Stoerungen bei Übertragung der Texte 100"));
        } else {
            EXPECT_TRUE(ShownContains("ERR9121"));
            EXPECT_EQ(texts->memory.count(1), 0u);
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
}

TEST_F(TextTransferTest, DeviceWithoutTextsWarnsAndGivesAnEmptyList) {
    auto d = std::make_unique<TDeviceData>();
    d->FatTexte = Rows(2);
    TextReadReport rep;
    EXPECT_TRUE(Read(*d, &rep));
    EXPECT_TRUE(d->FatTexte.empty());
    EXPECT_FALSE(rep.headerSeen);
    EXPECT_TRUE(ShownContains("WRN9052"));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "INF0423"));
}

TEST_F(TextTransferTest, CancelledReadKeepsWhatCameAndEndsTheDevice) {
    Dev().data.FatTexte = Rows(10);
    CancelAt('E', 5);  // header and three entries came before
    auto d = std::make_unique<TDeviceData>();
    TextReadReport rep;
    EXPECT_TRUE(Read(*d, &rep));
    EXPECT_TRUE(rep.cancelled);
    ASSERT_EQ(d->FatTexte.size(), 3u);
    EXPECT_EQ(d->FatTexte[2], AsStored(Rows(3), 1)[2]);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "WRN9021 ReadTexts user canceled at text number 3"));
    EXPECT_TRUE(LogContains("WRN9022"));
    EXPECT_TRUE(ShownContains("Expected number: 10"));
    EXPECT_EQ(port->BaudRate(), 19200);
}

// The device takes the next entry with every request it gets: a request repeated while a slow device
// is still answering would skip one. However late the answers, a read brings every entry or fails
// with a message; 600 ms is well within what the read waits.
TEST_F(TextTransferTest, ASlowDeviceGivesEveryEntryOrTheReadFails) {
    struct Case {
        int delayMs;
        bool mustRead;
    } cases[] = {{600, true}, {1600, false}, {2400, false}, {3000, false}};
    const TDeviceData d = Device(1, Rows(12, true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delayMs);
        texts->memory[1] = ExpectedMemory(d, tMdFormat2);
        dialogs.shown.clear();
        UseSlowDevice(c.delayMs);
        auto back = std::make_unique<TDeviceData>();
        TextReadReport rep;
        const bool read = Read(*back, &rep) && rep.complete();
        if (c.mustRead) {
            EXPECT_TRUE(read) << rep.read << " of " << rep.announced;
        }
        if (read) {
            EXPECT_EQ(back->FatTexte, AsStored(d.FatTexte, 1));
            EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
        } else {
            EXPECT_FALSE(dialogs.shown.empty()) << "a read that did not bring every entry says so";
        }
    }
}

TEST_F(TextTransferTest, CancelledWriteLeavesTheDeviceMemoryAlone) {
    CancelAt('G', 3);
    EXPECT_FALSE(Write(Device(1, Rows(50))));
    EXPECT_EQ(SentFrames('G'), 3);
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "WRN9023 WriteFirmware user canceled at block 2"));
    EXPECT_TRUE(LogContains("WRN9024"));
    EXPECT_EQ(texts->memory.count(1), 0u);
    EXPECT_EQ(port->BaudRate(), 19200);
}

// Under dropped, NAKed and corrupted answers a write either leaves exactly the texts in the device
// or fails with a message; a read either brings all of them or says what went wrong.
TEST_F(TextTransferTest, FaultsNeverGiveSuccessWithOtherTexts) {
    const TDeviceData d = Device(4, Rows(120, true));
    const Bytes want = ExpectedMemory(d, tMdFormat2);
    int writesOk = 0, readsOk = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        faults = {0.02 * (seed % 3), 0.05 * (seed % 4), 0.05 * (seed % 2), 0, seed};
        rng.seed(seed);
        texts->memory.clear();
        dialogs.shown.clear();
        if (Write(d)) {
            ++writesOk;
            EXPECT_EQ(Memory(), want);
        } else {
            EXPECT_FALSE(dialogs.shown.empty());
        }
        EXPECT_EQ(port->BaudRate(), 19200);

        texts->memory[1] = want;
        dialogs.shown.clear();
        auto back = std::make_unique<TDeviceData>();
        TextReadReport rep;
        if (Read(*back, &rep) && rep.complete()) {
            ++readsOk;
            EXPECT_EQ(back->FatTexte, d.FatTexte);
        } else {
            EXPECT_FALSE(dialogs.shown.empty());
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
    EXPECT_GT(writesOk, 0);
    EXPECT_GT(readsOk, 0);
}

// A device whose information answer lacks "PRO" may misread what it is sent: the user decides.
TEST_F(TextTransferTest, CorruptConfigurationFieldsAskBeforeWriting) {
    Bytes noPro = sim::DeviceInfoData(Dev());
    std::copy_n("FW: ", 4, noPro.begin());
    Bytes infoReply{kAck};
    const Bytes frame = BuildFrame('A', 1, noPro);
    infoReply.insert(infoReply.end(), frame.begin(), frame.end());
    wire->SetResponder([&](const Bytes& b) { return b.size() > 2 && b[2] == 'A' ? infoReply : Reply(b); });
    const TDeviceData d = Device(1, Rows(20));
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        dialogs = ScriptedDialogs({answer});
        texts->memory.clear();
        const int opened = SentFrames('e');
        EXPECT_EQ(Write(d), answer == DialogAnswer::Yes);
        EXPECT_TRUE(ShownContains("WRN9055 WARNING  Device information is not readable\r\nContinue with programming?"));
        EXPECT_TRUE(ShownContains("ERR9043"));
        EXPECT_EQ(SentFrames('e') - opened, answer == DialogAnswer::Yes ? 1 : 0);
        if (answer == DialogAnswer::Yes) {
            EXPECT_EQ(Memory(), ExpectedMemory(d, tMdFormat2));
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
}

// Texts the transfer buffer has no room for are not in the device: the write is not "OK".
TEST_F(TextTransferTest, SkippedTextsEndTheWriteWithAWarningInsteadOfOk) {
    TDeviceData d = Device(4, Rows(8300));
    d.cfg.msgConf.MaxMsg = 9000;  // the device's own limit is not what stops them here
    TextWriteReport rep;
    ASSERT_TRUE(Write(d, &rep));
    EXPECT_GT(rep.skipped, 0);
    EXPECT_EQ(rep.count[0] + rep.skipped, 8300);
    EXPECT_TRUE(ShownContains("ERR9102"));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "W WRN9384 " + std::to_string(rep.skipped) + " of 8300 texts"));
    EXPECT_FALSE(PostedContains(PostKind::LogLine, "INF9030"));
}

// A device that stores each block as it takes it holds part of the texts after a cut-off write; the
// write says so, and a read shows the part.
TEST_F(TextTransferTest, ACutOffWriteSaysTheTextMemoryMayBeIncomplete) {
    texts->commitEachBlock = true;
    const TDeviceData old = Device(1, Rows(30));
    ASSERT_TRUE(Write(old));
    const TDeviceData d = Device(4, Rows(120));
    const int before = SentFrames('G');
    SilenceFrom('G', before + 6);
    dialogs.shown.clear();
    EXPECT_FALSE(Write(d));
    const int blocks = static_cast<int>(ExpectedMemory(d, tMdFormat2).size() / 128);
    EXPECT_TRUE(ShownContains("WRN9385 The text write ended after 5 of " + std::to_string(blocks) + " blocks"));
    EXPECT_EQ(Memory().size(), 5u * 128);
    silence.clear();
    dialogs.shown.clear();
    auto back = std::make_unique<TDeviceData>();
    TextReadReport rep;
    ASSERT_TRUE(Read(*back, &rep));
    EXPECT_FALSE(rep.complete());
    EXPECT_EQ(rep.announced, 120);
    EXPECT_LT(rep.read, 120);
    EXPECT_TRUE(ShownContains("WRN9053"));
}

// Faults on the device's answers and on the PC's frames, on a device that stores each block as it
// comes: a write leaves exactly the texts, or fails, and where it may have changed the text memory it
// says so. A read brings all texts or says what went wrong.
TEST_F(TextTransferTest, FaultsBothWaysEndRightOrSayWhatTheDeviceHolds) {
    texts->commitEachBlock = true;
    const TDeviceData d = Device(4, Rows(120, true));
    const Bytes want = ExpectedMemory(d, tMdFormat2);
    const Bytes old = ExpectedMemory(Device(1, Rows(10)), tMdFormat2);
    std::mt19937 pcRng;
    bus.SetPcFrameFilter([&](Bytes& f) { return sim::ApplyPcFaults(f, faults, pcRng); });
    int writesOk = 0, changedAndSaid = 0, readsOk = 0;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        faults = {0.01 * (seed % 3), 0.03 * (seed % 2), 0.03 * (seed % 4 == 1), 0, seed,
                  0.01 * (seed % 2), 0.04 * (seed % 3)};
        rng.seed(seed);
        pcRng.seed(seed + 100);
        texts->memory[1] = old;
        dialogs.shown.clear();
        if (Write(d)) {
            ++writesOk;
            EXPECT_EQ(Memory(), want);
        } else {
            EXPECT_FALSE(dialogs.shown.empty());
            if (Memory() != old) {
                EXPECT_TRUE(ShownContains("WRN9385"));
                ++changedAndSaid;
            }
        }
        EXPECT_EQ(port->BaudRate(), 19200);

        texts->memory[1] = want;
        dialogs.shown.clear();
        auto back = std::make_unique<TDeviceData>();
        TextReadReport rep;
        if (Read(*back, &rep) && rep.complete()) {
            ++readsOk;
            EXPECT_EQ(back->FatTexte, d.FatTexte);
        } else {
            EXPECT_FALSE(dialogs.shown.empty());
        }
        EXPECT_EQ(port->BaudRate(), 19200);
    }
    EXPECT_GT(writesOk, 0);
    EXPECT_GT(changedAndSaid, 0);
    EXPECT_GT(readsOk, 0);
}

}  // namespace
}  // namespace qx::test
