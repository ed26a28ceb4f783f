// quelix firmware check|update|flash against quelix-sim's device on a pseudo-terminal: the device's
// flash memory afterwards is compared with the file.
#include <filesystem>
#include <fstream>
#include <random>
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

// Runs quelix through QuelixCommand, with stderr merged into the output.
ProgramResult Quelix(const std::string& args) { return RunProgram(QuelixCommand(args + " 2>&1")); }

class FirmwareCli : public ::testing::Test {
protected:
    // One simulated device gets block handlers, firmware download and the boot loader, all sharing
    // one store. The runner serves that bus on the pseudo-terminal. The port option is padded with
    // spaces so it can be joined to the arguments. The folder is per pid and per test.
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
    // The runner stops before the folder is removed.
    void TearDown() override {
        runner->Stop();
        std::filesystem::remove_all(dir);
    }
    // Into `folder` of the test's folder, under the name the device's identity check expects.
    std::string Write(const FirmwareBytes& bytes, const std::string& folder = "") {
        std::filesystem::create_directories(dir + folder);
        const std::string path = dir + folder + sim::FirmwareFileNameFor(recipe);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Reads imageSize bytes at kImageBase, then the vector table, in the same order as the start
    // of a firmware file, so the result compares directly with the file's first bytes.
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

// A good file passes with rc 0. The same path overwritten with 1000 bytes lacks a header and gives
// rc 1 with ERR2037. A file that does not exist gives rc 2.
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

// A check that finds fault exits 1, whatever the fault: no header, a size no complete file has, no
// vector table.
TEST_F(FirmwareCli, CheckFailsForDamagedFiles) {
    recipe.stdParams = true;
    const FirmwareBytes whole = sim::MakeFirmwareFile(recipe);
    FirmwareBytes noHeader = whole;
    std::fill_n(noHeader.begin() + kHeaderSplit, kHeaderLen, 0xFF);
    FirmwareBytes random(1 << 20);
    std::mt19937 rng(7);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    struct Case {
        const char* name;
        FirmwareBytes file;
        std::vector<const char*> codes;
    };
    const Case cases[] = {
        {"empty", {}, {"ERR2037", "ERR9312"}},
        {"random", random, {"ERR2037", "ERR9310"}},
        {"header damaged", noHeader, {"ERR2037"}},
        {"cut short", FirmwareBytes(whole.begin(), whole.begin() + 262000), {"ERR9312"}},
        {"one byte short", FirmwareBytes(whole.begin(), whole.end() - 1), {"ERR9310"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult r = Quelix("firmware check " + Write(c.file));
        EXPECT_EQ(r.rc, 1) << r.out;
        for (const char* code : c.codes) EXPECT_NE(r.out.find(code), std::string::npos) << code << "\n" << r.out;
    }
    EXPECT_EQ(Quelix("firmware check " + Write(whole)).rc, 0);
}

// A file of another size than a complete one reaches no device unless --force says so; one without a
// vector table never does.
TEST_F(FirmwareCli, DamagedFilesAreNotSentUnlessForcedAndNeverWithoutVectors) {
    recipe.stdParams = true;
    const FirmwareBytes whole = sim::MakeFirmwareFile(recipe);
    const std::string oneShort = Write(FirmwareBytes(whole.begin(), whole.end() - 1));
    for (const char* cmd : {"firmware update ", "firmware flash --erase-config "}) {
        SCOPED_TRACE(cmd);
        const ProgramResult r = Quelix(port + "--yes " + cmd + oneShort);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("ERR9310 The firmware file " + oneShort + " has 264319 bytes"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--force"), std::string::npos) << r.out;
    }
    EXPECT_EQ(store->updates, 0);
    EXPECT_EQ(store->bootSessions, 0);

    const std::string noVectors = Write(FirmwareBytes(whole.begin(), whole.begin() + 262000), "cut/");
    const ProgramResult refused = Quelix(port + "--yes firmware flash --force --erase-config " + noVectors);
    EXPECT_EQ(refused.rc, 1) << refused.out;
    EXPECT_NE(refused.out.find("ERR9312"), std::string::npos) << refused.out;
    EXPECT_EQ(store->bootSessions, 0);

    const ProgramResult forced = Quelix(port + "--yes firmware flash --force --erase-config " + oneShort);
    EXPECT_EQ(forced.rc, 0) << forced.out;
    EXPECT_NE(forced.out.find("WRN9315"), std::string::npos) << forced.out;
    EXPECT_EQ(store->bootSessions, 1);
}

// The default recipe has no standard parameters. After the update the device holds exactly the
// file's image and vector table.
TEST_F(FirmwareCli, UpdateWritesTheImageIntoTheDevice) {
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const ProgramResult r = Quelix(port + "--yes firmware update " + Write(file));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("INF2033"), std::string::npos) << r.out;
    // The device on the cable by its own address.
    EXPECT_NE(r.out.find("into device 1 on " + pty.slavePath()), std::string::npos) << r.out;
    FirmwareBytes expected(file.begin(), file.begin() + kImage256K + kVectorTableLen);
    EXPECT_EQ(Held(kImage256K), expected);
    EXPECT_EQ(store->updates, 1);
}

// With --project the update runs as the project's command: the device's record takes the new identity
// and the project is saved again.
TEST_F(FirmwareCli, UpdateForAProjectDeviceRecordsTheNewFirmwareInTheProject) {
    const std::string project = dir + "site.qpf";
    ASSERT_EQ(Quelix(port + "read-project -o " + project).rc, 0);
    const ProgramResult before = Quelix("project show " + project);
    ASSERT_EQ(before.rc, 0) << before.out;
    recipe.identity = "BOSC_B400_QDSP_12b02";  // a later release of the same firmware
    const ProgramResult r =
        Quelix(port + "--yes firmware update --project " + project + " --device 1 " + Write(sim::MakeFirmwareFile(recipe)));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("INF2033"), std::string::npos) << r.out;
    EXPECT_EQ(store->updates, 1);
    const ProgramResult after = Quelix("project show " + project);
    ASSERT_EQ(after.rc, 0) << after.out;
    EXPECT_NE(before.out.find("firmware BOSC_B400_QDSP_12b01"), std::string::npos) << before.out;
    EXPECT_NE(after.out.find("firmware BOSC_B400_QDSP_12b02"), std::string::npos) << after.out;
}

// With --erase-config the whole flash, configuration included, equals the file byte for byte. No
// WRN9020 means no block was repeated.
TEST_F(FirmwareCli, BootFlashProgramsTheDeviceAndItStartsAgain) {
    recipe.stdParams = true;
    const FirmwareBytes file = sim::MakeFirmwareFile(recipe);
    const ProgramResult r = Quelix(port + "--yes firmware flash --erase-config " + Write(file));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("Press RESET to start the device"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("erased all customer data"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("WRN9020"), std::string::npos) << r.out;  // nothing was repeated
    EXPECT_EQ(store->memory.Dump(kImage256K), file);
    // After RESET the firmware answers frames again.
    EXPECT_EQ(Quelix(port + "info").rc, 0);
}

// The runner is restarted with default faults and its last argument true. In the subshell, quelix
// runs in the background, gets SIGINT after 2 s, and wait passes on its status. Afterwards the
// device has left download mode, counts no update and is back at 19200 baud.
TEST_F(FirmwareCli, CtrlCEndsTheUpdateAndTellsTheDeviceToEnd) {
    // At the line rate the update takes about 25 s: Ctrl-C after 2 s meets it among the blocks.
    runner->Stop();
    runner = std::make_unique<sim::SimRunner>(bus, pty, sim::Faults{}, true);
    runner->Start();
    const std::string cmd = QuelixCommand(port + "--yes firmware update " + Write(sim::MakeFirmwareFile(recipe)));
    const ProgramResult r = RunProgram("(" + cmd + " 2>&1 & p=$!; sleep 2; kill -INT $p; wait $p)");
    // 130 is 128 plus the number of SIGINT, the shell's status for a process ended by it.
    EXPECT_EQ(r.rc, 130) << r.out;
    EXPECT_NE(r.out.find("WRN9025 WriteFirmware user aborted at block"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ERR2041"), std::string::npos) << r.out;
    EXPECT_FALSE(store->downloading);  // the device got its 'J'
    EXPECT_EQ(store->updates, 0);
    EXPECT_EQ(bus.lineRate(), 19200);
}

// Ctrl-C among the program lines leaves an erased device: the user is told so and how to recover it.
TEST_F(FirmwareCli, CtrlCDuringTheFlashSaysTheDeviceHasNoFirmware) {
    runner->Stop();
    runner = std::make_unique<sim::SimRunner>(bus, pty, sim::Faults{}, true);  // about 45 s at the line rate
    runner->Start();
    recipe.stdParams = true;
    const std::string cmd =
        QuelixCommand(port + "--yes firmware flash --erase-config " + Write(sim::MakeFirmwareFile(recipe)));
    const ProgramResult r = RunProgram("(" + cmd + " 2>&1 & p=$!; sleep 5; kill -INT $p; wait $p)");
    EXPECT_EQ(r.rc, 130) << r.out;
    EXPECT_NE(r.out.find("ERR9313 The flash stopped after the device's memory was erased: the device has no "
                         "working firmware now."),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("flash again; that recovers it"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Press RESET to start the device"), std::string::npos) << r.out;
}

// --no declines the confirmation: rc 1 and no boot session. The contradictory --keep-config with
// --erase-config gives usage code 2, even though x.cde does not exist.
TEST_F(FirmwareCli, FlashWithoutConfirmationLeavesTheDeviceAlone) {
    const ProgramResult r = Quelix(port + "--no firmware flash --erase-config " + Write(sim::MakeFirmwareFile(recipe)));
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_EQ(store->bootSessions, 0);
    // Nothing was erased: the user hears that the device is as it was, not that its data is gone.
    EXPECT_EQ(r.out.find("erased all customer data"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("INF9314 The device was not changed"), std::string::npos) << r.out;
    EXPECT_EQ(Quelix(port + "firmware flash --keep-config --erase-config x.cde").rc, 2);
}

}  // namespace
}  // namespace qx::test
