// quelix firmware check|update|flash against quelix-sim's device on a pseudo-terminal: the device's
// flash memory afterwards is compared with the file.
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "block_handlers.h"
#include "firmware_device.h"
#include "firmware_maker.h"
#include "pty_link.h"
#include "run_program.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::test {
namespace {

using sim::FirmwareMemory;

ProgramResult Quelix(const std::string& args) { return RunProgram(QuelixCommand(args + " 2>&1")); }

class FirmwareCli : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 1);
        sim::InstallBlockHandlers(bus);
        sim::InstallFirmwareDownload(bus, store);
        sim::InstallBootLoader(bus, store);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        port = " --port " + pty.slavePath() + " ";
        dir = ::testing::TempDir() + "fwcli_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        runner->Stop();
        std::filesystem::remove_all(dir);
    }
    std::string Write(const FirmwareBytes& bytes) {
        const std::string path = dir + sim::FirmwareFileNameFor(recipe);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    FirmwareBytes Held(std::size_t imageSize) const {
        FirmwareBytes b = store->memory.Read(FirmwareMemory::kImageBase, imageSize);
        const Bytes v = store->memory.Read(FirmwareMemory::kVectorBase, kVectorTableLen);
        b.insert(b.end(), v.begin(), v.end());
        return b;
    }

    sim::SimBus bus;
    std::shared_ptr<sim::FirmwareStore> store = std::make_shared<sim::FirmwareStore>();
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port, dir;
    sim::FirmwareRecipe recipe;
};

TEST_F(FirmwareCli, CheckDescribesTheFileAndRefusesOneWithoutHeader) {
    recipe.stdParams = true;
    const std::string path = Write(sim::MakeFirmwareFile(recipe));
    const ProgramResult r = Quelix("firmware check " + path);
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* part : {"(264320 bytes)", "Image: 256 KB", "Standard parameters: in the file",
                             "Header: at 0x3FF00, release 12, version 0102", "Build after the update: 240115.0102"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;

    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(1000, 'x');
    const ProgramResult bad = Quelix("firmware check " + path);
    EXPECT_EQ(bad.rc, 1);
    EXPECT_NE(bad.out.find("ERR2037"), std::string::npos) << bad.out;
    EXPECT_EQ(Quelix("firmware check " + dir + "none.cde").rc, 2);
}

TEST_F(FirmwareCli, UpdateWritesTheImageIntoTheDevice) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const ProgramResult r = Quelix(port + "--yes firmware update " + Write(file));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("INF2033"), std::string::npos) << r.out;
    FirmwareBytes expected(file.begin(), file.begin() + kImage256K + kVectorTableLen);
    EXPECT_EQ(Held(kImage256K), expected);
    EXPECT_EQ(store->updates, 1);
}

TEST_F(FirmwareCli, BootFlashProgramsTheDeviceAndItStartsAgain) {
    recipe.stdParams = true;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const ProgramResult r = Quelix(port + "--yes firmware flash --erase-config " + Write(file));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("Press RESET to start the device"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("erased all customer data"), std::string::npos) << r.out;
    EXPECT_EQ(store->memory.Dump(kImage256K), file);
    // After RESET the firmware answers frames again.
    EXPECT_EQ(Quelix(port + "info").rc, 0);
}

TEST_F(FirmwareCli, CtrlCEndsTheUpdateAndTellsTheDeviceToEnd) {
    // At the line rate the update takes about 25 s: Ctrl-C after 2 s meets it among the blocks.
    runner->Stop();
    runner = std::make_unique<sim::SimRunner>(bus, pty, sim::Faults{}, true);
    runner->Start();
    const std::string cmd = QuelixCommand(port + "--yes firmware update " + Write(sim::MakeFirmwareFile(recipe)));
    const ProgramResult r = RunProgram("(" + cmd + " 2>&1 & p=$!; sleep 2; kill -INT $p; wait $p)");
    EXPECT_EQ(r.rc, 130) << r.out;
    EXPECT_NE(r.out.find("WRN9025 WriteFirmware user aborted at block"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ERR2041"), std::string::npos) << r.out;
    EXPECT_FALSE(store->downloading);  // the device got its 'J'
    EXPECT_EQ(store->updates, 0);
    EXPECT_EQ(bus.lineRate(), 19200);
}

TEST_F(FirmwareCli, FlashWithoutConfirmationLeavesTheDeviceAlone) {
    const ProgramResult r = Quelix(port + "--no firmware flash --keep-config " + Write(sim::MakeFirmwareFile(recipe)));
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_EQ(store->bootSessions, 0);
    EXPECT_EQ(Quelix(port + "firmware flash --keep-config --erase-config x.cde").rc, 2);
}

}  // namespace
}  // namespace qx::test
