// quelix read-project / write-project / bus-check against a simulated bus on a pseudo-terminal.
#include <gtest/gtest.h>

#include "block_handlers.h"
#include "model/app_settings.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/project_backups.h"
#include "pty_link.h"
#include "run_program.h"
#include "settings/temp_dir.h"
#include "sim_runner.h"
#include "sim_setup.h"

namespace qx::test {
namespace {

ProgramResult Quelix(const std::string& args) { return RunProgram(QuelixCommand(args + " 2>&1")); }

class CliDeviceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        sim::InstallBlockHandlers(bus);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        port = " --port " + pty.slavePath() + " ";
    }
    void TearDown() override { runner->Stop(); }

    // The project file read back, changed and saved under another name, as an engineer's edit would.
    std::string Edited(const std::string& path, const std::function<void(ProjectState&)>& edit) {
        std::string error;
        ProjectReadContext read;
        read.lang = Lang::En;
        read.blueUserKey = BlueUserKeyInUse(Lang::En, error).value_or(read.blueUserKey);
        ProjectState state;
        EXPECT_EQ(LoadProjectFile(state, path, read).status, LoadStatus::Ok);
        edit(state);
        const std::string out = (dir / "edited.qpf").string();
        ProjectWriterInfo info = CurrentWriterInfo();
        info.blueUserKey = read.blueUserKey;
        EXPECT_TRUE(SaveProjectFile(state, out, info, &error)) << error;
        return out;
    }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port;
    TempDir dir;
};

TEST_F(CliDeviceCommands, ReadProjectThenWriteOnlyWhatChanged) {
    const std::string read = (dir / "read.qpf").string();
    const ProgramResult r = Quelix(port + "read-project -o " + read);
    ASSERT_EQ(r.rc, 0) << r.out;
    // The file's name becomes the project's file name, which the devices do not know yet: nothing else differs.
    const ProgramResult same = Quelix(port + "write-project --dry-run --project " + read);
    EXPECT_EQ(same.rc, 0) << same.out;
    EXPECT_EQ(same.out, "Project information to the connected device\n");

    const tLzDef before = bus.devices()[1].data.LzArr[3];
    const std::string edited = Edited(read, [](ProjectState& s) { s.devices[1]->LzArr[3] = tLzSysSt; });
    const ProgramResult dry = Quelix(port + "write-project --dry-run --project " + edited);
    EXPECT_EQ(dry.rc, 0) << dry.out;
    EXPECT_NE(dry.out.find("Device 2 (Quelix Display) at address 2:\n  LZ\n"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("Device 1"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("Device 3"), std::string::npos) << dry.out;
    EXPECT_EQ(bus.devices()[1].data.LzArr[3], before);  // a dry run sends nothing

    const ProgramResult write =
        Quelix(port + "--yes write-project --project " + edited + " --data-folder " + dir.path().string());
    EXPECT_EQ(write.rc, 0) << write.out;
    EXPECT_EQ(bus.devices()[1].data.LzArr[3], tLzSysSt);
    const auto backups = ListBackups(dir.path().string());
    ASSERT_EQ(backups.size(), 1u) << write.out;

    // The backup puts the bus back as it was.
    const ProgramResult restore = Quelix(port + "--yes write-project --project " + backups[0].path +
                                         " --data-folder " + dir.path().string());
    EXPECT_EQ(restore.rc, 0) << restore.out;
    EXPECT_EQ(bus.devices()[1].data.LzArr[3], before);
}

TEST_F(CliDeviceCommands, BusCheckAndRefusedWritesSayWhy) {
    const std::string read = (dir / "read.qpf").string();
    ASSERT_EQ(Quelix(port + "read-project -o " + read).rc, 0);
    EXPECT_EQ(Quelix("bus-check --project " + read).rc, 0);
    const std::string dup = Edited(read, [](ProjectState& s) { s.devices[1]->cfg.deviceConf.cVexoAdr = 1; });
    const ProgramResult check = Quelix("bus-check --project " + dup);
    EXPECT_EQ(check.rc, 1);
    EXPECT_NE(check.out.find("ERR1002"), std::string::npos) << check.out;
    const ProgramResult write = Quelix(port + "--yes write-project --project " + dup);
    EXPECT_EQ(write.rc, 1);
    EXPECT_NE(write.out.find("ERR2057"), std::string::npos) << write.out;
    // Without --yes and without a terminal nobody can answer the question: nothing is sent, a usage error.
    const std::string edited = Edited(read, [](ProjectState& s) { s.devices[0]->LzArr[3] = tLzSysSt; });
    const ProgramResult asked = Quelix(port + "write-project --project " + edited + " < /dev/null");
    EXPECT_EQ(asked.rc, 2) << asked.out;
    EXPECT_NE(asked.out.find("INF2050"), std::string::npos) << asked.out;
    EXPECT_NE(asked.out.find("not a terminal: use --yes"), std::string::npos) << asked.out;
    EXPECT_NE(bus.devices()[0].data.LzArr[3], tLzSysSt);
}

// The blocks went in but the device then refused its restart: the command failed, so no line may say
// it was written as asked.
TEST_F(CliDeviceCommands, ARestartThatFailsAfterTheWritesIsNoSuccess) {
    const std::string read = (dir / "read.qpf").string();
    ASSERT_EQ(Quelix(port + "read-project -o " + read).rc, 0);
    const std::string edited = Edited(read, [](ProjectState& s) { s.devices[1]->cfg.deviceConf.szDeviceName = "Foyer"; });
    runner->Stop();
    bus.SetHandler('s', [](sim::SimBus::Request&) {});  // the restart is never acknowledged
    runner = std::make_unique<sim::SimRunner>(bus, pty);
    runner->Start();
    const ProgramResult write =
        Quelix(port + "--yes write-project --project " + edited + " --data-folder " + dir.path().string());
    EXPECT_NE(write.rc, 0) << write.out;
    EXPECT_NE(write.rc, 3) << write.out;
    EXPECT_EQ(write.out.find("Written:"), std::string::npos) << write.out;
    EXPECT_EQ(bus.devices()[1].data.cfg.deviceConf.szDeviceName, "Foyer");
}

}  // namespace
}  // namespace qx::test
