// ESPA and zelvarQ block details and the clock of a bus device, against the simulated bus.
#include <gtest/gtest.h>

#include "link/blocks/espa_block.h"
#include "link/blocks/zelvarq_block.h"
#include "model/espa_config.h"
#include "sample_device.h"
#include "transfer_fixture.h"

namespace qx::test {
namespace {

class DetailsTest : public TransferFixture {};

// 400 items, in the form a read gives them back: every offset-table entry holds an item.
std::unique_ptr<TCfgEspa> FullEspa() {
    auto e = std::make_unique<TCfgEspa>();
    // Cleared first, so the fields not set below have defined values for the full comparison after
    // the read.
    ClearEspa(*e, true);
    e->PagerAnz = kEspaPagerCount;
    for (int i = 0; i < e->PagerAnz; ++i) e->PagerArr[i] = {"Pager" + std::to_string(i), std::to_string(5000 + i)};
    e->GruppeAnz = kEspaGroupCount;
    for (int i = 0; i < e->GruppeAnz; ++i) {
        // Group names run G01 to G09, then G10 onward.
        e->GruppeArr[i].Name = (i < 9 ? "G0" : "G") + std::to_string(i + 1) + " Team";
        e->GruppeArr[i].Member[0] = "P001";
    }
    // Rules take whatever the limit leaves after pagers and groups, so the three counts add up to
    // kEspaEntryLimit.
    e->RegelAnz = kEspaEntryLimit - e->PagerAnz - e->GruppeAnz;
    for (int i = 0; i < e->RegelAnz; ++i) {
        const std::string n = std::to_string(i + 1);
        // Zero-padded to three digits: rule 7 becomes R007 and rule 123 stays R123.
        e->RegelArr[i].Name = "R" + std::string(3 - n.size(), '0') + n + " Regel";
        e->RegelArr[i].GrpStart = "1";
        e->RegelArr[i].GrpEnde = "2";
        e->RegelArr[i].Target[0] = "G01";
    }
    return e;
}

// The data bytes of the write frames with command `cmd` to device 1, in order.
std::vector<Bytes> WrittenPayloads(const Bytes& wire, std::uint8_t cmd) {
    std::vector<Bytes> out;
    // A matching frame is 134 bytes: STX, 0x84, the command, address 1, 128 data bytes, ETX at
    // offset 132 and one byte after it. A match is tried at every offset.
    for (std::size_t i = 0; i + 134 <= wire.size(); ++i)
        if (wire[i] == kStx && wire[i + 1] == 0x84 && wire[i + 2] == cmd && wire[i + 3] == 1 && wire[i + 132] == kEtx)
            out.emplace_back(wire.begin() + static_cast<std::ptrdiff_t>(i + 4),
                             wire.begin() + static_cast<std::ptrdiff_t>(i + 132));
    return out;
}

TEST_F(DetailsTest, EspaWithAFullOffsetTableKeepsItsTrailer0AndReadsBack) {
    const auto e = FullEspa();
    BlockTransfers t(env());
    ASSERT_TRUE(t.WriteESPA(*e, 1, nullptr));
    const auto frames = WrittenPayloads(wire->WrittenByA(), 'o');
    ASSERT_GE(frames.size(), 8u);
    // With 128 data bytes per frame, the eighth frame's bytes 126 and 127 are stream bytes
    // 7*128+126 = 1022 and 1023.
    EXPECT_EQ(frames[7][126], 0) << "byte 1022";
    EXPECT_EQ(frames[7][127], 0) << "byte 1023";

    auto r = std::make_unique<TCfgEspa>();
    ASSERT_TRUE(t.ReadESPA(*r, 1, nullptr));
    EXPECT_EQ(r->RegelAnz, e->RegelAnz);
    EXPECT_EQ(r->PagerArr[kEspaPagerCount - 1], e->PagerArr[kEspaPagerCount - 1]) << "the last item came back whole";
    // The whole record must match, and no dialog may appear.
    EXPECT_TRUE(*r == *e);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DetailsTest, ZelvarQWriteStoresItsChecksumInTheRecord) {
    TCfgZelvarQ z = Sample().zq;
    // Zeroed so the test sees the write put the checksum into the caller's record, equal to the
    // CRC of the stream built from that record.
    z.CSzelvarQ = 0;
    ASSERT_TRUE(BlockTransfers(env()).WriteZelvarQ(z, 1, nullptr));
    EXPECT_EQ(z.CSzelvarQ, blocks::BuildZelvarQStream(z).value.crc);
    EXPECT_EQ(z.CSzelvarQ, Dev().data.cfgZelvarQ.CSzelvarQ) << "what the device holds";
}

// The device acknowledges the request but its answer never comes.
TEST_F(DetailsTest, EspaReadWhoseAnswerIsLostFailsWithoutAnErrorBox) {
    // The handler for O only acknowledges and never sends the data answer.
    bus.SetHandler('O', [](sim::SimBus::Request& r) { r.Ack(); });
    TCfgEspa rec;
    rec.E_Header[7] = "keep";
    const TCfgEspa before = rec;
    // The failed read must leave the record as it was, including the marker in E_Header[7].
    EXPECT_FALSE(BlockTransfers(env()).ReadESPA(rec, 1, nullptr));
    EXPECT_TRUE(rec == before);
    // gtest evaluates the streamed text only when the check fails, so front() is reached only when
    // a dialog exists.
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text;
    // Exactly one request frame: the lost answer is not asked for again.
    EXPECT_EQ(SentFrames('O'), 1);
}

TEST_F(DetailsTest, MalformedEspaPortDataIsNotReportedAsInactive) {
    // The first answer is a short port answer; the second is the sample's first answer with one
    // byte changed.
    Bytes portOutOfRange = blocks::EspaAnswerData(*Sample().espa).value.at(0);
    portOutOfRange[1 + 7] = 0xEE;  // EspaPort without a setting
    const Bytes answers[] = {Bytes{'I', 'E', 'S', 'P', 'A', '0', '1', 0}, portOutOfRange};
    for (const Bytes& port : answers) {
        // Device 1's stored answers become the port answer under test followed by a short answer
        // starting with O.
        blockStore->espaAnswers[1] = {port, Bytes{'O', 0}};
        dialogs.shown.clear();
        TCfgEspa rec;
        // Malformed data still counts as a read. The single dialog must name malformed port data
        // and must not say the port is inactive.
        EXPECT_TRUE(BlockTransfers(env()).ReadESPA(rec, 1, nullptr)) << "inconsistent data is handed over";
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const std::string& text = dialogs.shown.front().text;
        EXPECT_NE(text.find("ERR9087 Protocol settings\r\nThe device sent malformed port data"), std::string::npos)
            << text;
        EXPECT_EQ(text.find("not activated"), std::string::npos) << text;
    }
}

// Each device keeps its own clock: the one at the given address is read and set, the others stay.
TEST_F(DetailsTest, ClockOfTheAddressGiven) {
    // Device 2 runs an hour ahead of the PC; device 1 runs with it.
    clock.SetLocal({2024, 3, 5, 12, 30, 0, 0, 2});
    logStore->clockOffsetS[1] = 0;
    logStore->clockOffsetS[2] = 3600;
    struct Case {
        int adr;
        int hour;
    };
    // Address 0 reads hour 12, as device 1 does, and address 2 reads 13.
    for (const Case c : {Case{0, 12}, Case{1, 12}, Case{2, 13}}) {
        TRtcDT raw;
        DeviceClock dc(env(), c.adr);
        ASSERT_TRUE(dc.ReadRtc(raw, dc.address())) << c.adr;
        EXPECT_EQ(raw.hour, c.hour) << c.adr;
    }
    const RtcCheck check = DeviceClock(env(), 2).CheckDeviceRtc();
    // Deviation is PC minus device, so a device 3600 s ahead gives -3600.
    EXPECT_EQ(check.deviation, -3600);
    EXPECT_TRUE(check.set) << "the scripted Yes sets device 2's clock";
    EXPECT_EQ(logStore->clockOffsetS[2], 0);

    logStore->clockOffsetS[2] = 3600;
    logStore->clockOffsetS[1] = 60;
    // Setting device 2 brings only its offset to zero; device 1 keeps its 60.
    ASSERT_TRUE(DeviceClock(env(), 2).SetRtcTime());
    EXPECT_EQ(logStore->clockOffsetS[2], 0);
    EXPECT_EQ(logStore->clockOffsetS[1], 60) << "device 1 was not touched";
}

}  // namespace
}  // namespace qx::test
