// The simulated boot loader byte for byte: what it answers, that it checks every check byte, and the
// flash rules it keeps (erase before program, areas, the configuration block).
#include <gtest/gtest.h>

#include "firmware_device.h"
#include "link/transfers/boot_protocol.h"
#include "sim_bus.h"
#include "sim_setup.h"

namespace qx::test {
namespace {

using namespace qx::boot;
using sim::FirmwareMemory;

class BootLoader : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 1);
        sim::InstallFirmwareDownload(bus, store);
        sim::InstallBootLoader(bus, store);
    }
    // Up to the point where the processor takes erase and program commands.
    void ReachProgramming() {
        for (const Bytes& in : {Bytes{kSync}, Bytes{kStart}, SelectCommand(kCodeRX63N), BitRateCommand(), Bytes{kAck}})
            bus.Feed(in);
        ASSERT_EQ(bus.Feed(Bytes{kProgStart}), Bytes{kProgReady});
    }
    static Bytes Line(std::uint32_t address, std::uint8_t fill) {
        const Bytes data(256, fill);
        return ProgramCommand(address, data.data(), data.size());
    }

    sim::SimBus bus;
    std::shared_ptr<sim::FirmwareStore> store = std::make_shared<sim::FirmwareStore>();
};

TEST_F(BootLoader, AnswersTheSetUpSequence) {
    struct Step {
        Bytes in, out;
    };
    const Step steps[] = {
        {{kSync}, {kSync}},
        {{kSync}, {kSync}},
        {{kStart}, {kStartOk}},
        {{kLineSizeQuery}, Command({kLineSizeAnswer, 0x02, 0x01, 0x00})},
        {SelectCommand(kCodeRX63NF), {0x90, 0xC1}},  // not this processor
        {SelectCommand(kCodeRX63N), {kAck}},
        {Command({kClockMode, 0x01, 0x00}), {kAck}},
        {BitRateCommand(), {kAck}},
        {{kAck}, {kAck}},
        {{kProgStart}, {kProgReady}},  // no ID code programmed: no ID code step
    };
    for (const Step& s : steps) EXPECT_EQ(bus.Feed(s.in), s.out) << HexBytes(s.in);
    EXPECT_EQ(bus.lineRate(), kBaudFast);
    EXPECT_EQ(store->bootSessions, 1);
}

TEST_F(BootLoader, RefusesAWrongCheckByteAndUnerasedMemory) {
    ReachProgramming();
    Bytes bad = Command({kEraseBlock, 0x01, 0x00});
    bad.back() ^= 1;
    EXPECT_NE(bus.Feed(bad), Bytes{kAck});
    // The program area starts full of 0xFF; a programmed line cannot be programmed again unerased.
    const std::uint32_t at = LineAddress(Area::Program, 0x1000);
    EXPECT_EQ(bus.Feed(Line(at, 0x12)), Bytes{kAck});
    EXPECT_NE(bus.Feed(Line(at, 0x34)), Bytes{kAck});
    Bytes badLine = Line(at + 0x100, 0x56);
    badLine.back() ^= 1;
    EXPECT_NE(bus.Feed(badLine), Bytes{kAck});
    EXPECT_EQ(store->memory.At(at + 0x100), 0xFF);
    // Block 53 holds FFF00000..FFF07FFF: erased, the line takes new bytes.
    EXPECT_EQ(bus.Feed(Command({kEraseBlock, 0x01, 53})), Bytes{kAck});
    EXPECT_EQ(bus.Feed(Line(at, 0x34)), Bytes{kAck});
    EXPECT_EQ(store->memory.At(at), 0x34);
    // Nothing outside the areas; the configuration block is the data area's first 2 KB.
    EXPECT_NE(bus.Feed(Line(0x00200000, 0x01)), Bytes{kAck});
    const auto config = store->memory.BlockRange(ConfigBlock(Cpu::RX63N));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->first, FirmwareMemory::kDataBase);
    EXPECT_EQ(bus.Feed(Command({kProgram, 0xFF, 0xFF, 0xFF, 0xFF})), Bytes{kAck});
    EXPECT_TRUE(store->programmingEnded);
    // RESET: the firmware reads frames again.
    EXPECT_FALSE(bus.Feed(BuildCmdFrame('@', 0)).empty());
}

TEST_F(BootLoader, AsksForTheIdCodeTheProgrammedVectorTableCarries) {
    FirmwareImage fw;
    fw.image.assign(kImage256K, 0xFF);
    fw.vectors.fill(0xFF);
    for (std::size_t i = 0; i < kIdCodeLen; ++i) fw.vectors[kIdCodeInVectors + i] = static_cast<std::uint8_t>(i + 1);
    store->memory.LoadFirmware(fw);
    for (const Bytes& in : {Bytes{kSync}, Bytes{kStart}, SelectCommand(kCodeRX63N), BitRateCommand(), Bytes{kAck}})
        bus.Feed(in);
    EXPECT_EQ(bus.Feed(Bytes{kProgStart}), Bytes{kAskIdCode});
    Bytes id{kIdCode, 0x10};
    for (std::uint8_t i = 1; i <= 16; ++i) id.push_back(i);
    EXPECT_EQ(bus.Feed(WithSum(id)), Bytes{kProgReady});
}

}  // namespace
}  // namespace qx::test
