// `quelix write-block` and `quelix clock` reach the device they name and no other.
#include <cstdio>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "device_log_seed.h"
#include "model/project_file_writer.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "run_program.h"
#include "settings/temp_dir.h"

namespace qx::test {
namespace {

// Runs the command-line program with stderr merged into the output, and hands back the exit code
// through rc.
std::string RunQuelix(const std::string& args, int& rc) {
    ProgramResult r = RunProgram(QuelixCommand(args + " 2>&1"));
    rc = r.rc;
    return r.out;
}

class CliDeviceAddress : public ::testing::Test {
protected:
    // Three default devices are put on the bus, with handlers for blocks and device logs. The log
    // store reads the fake clock. The runner starts before the port argument is built from the
    // pty's slave path.
    void SetUp() override {
        sim::AddDefaultDevices(bus, 3);
        bus.SetConnected(1);
        sim::InstallBlockHandlers(bus);
        logs->clock = &clock;
        sim::InstallDeviceLogHandlers(bus, logs);
        runner.Start();
        port = "--port " + pty.slavePath() + " ";
    }
    void TearDown() override {
        runner.Stop();
    }
    // The tests call this only for addresses 1 to 3, the devices SetUp put on the bus.
    std::string Name(int adr) { return bus.Find(adr)->data.cfg.deviceConf.szDeviceName.str(); }

    // A folder of this test's own: ctest runs the tests of this fixture side by side.
    TempDir tmp;
    // Initialised from tmp, which is declared first; members are built in declaration order, so
    // this order must be kept.
    const std::filesystem::path dir = tmp.path();
    sim::SimBus bus;
    std::shared_ptr<sim::DeviceLogStore> logs = std::make_shared<sim::DeviceLogStore>();
    FakeClock clock;
    sim::PtyLink pty;
    sim::SimRunner runner{bus, pty};
    std::string port;
};

// A project of two devices at bus addresses 1 and 2.
std::string TwoDeviceProject(const std::filesystem::path& dir) {
    // Both devices are given 3 in cVexoAnz and a name and idle text derived from their address. A
    // failed save is reported through EXPECT, and the file path is still returned.
    std::filesystem::create_directories(dir);
    ProjectState st;
    for (int adr : {1, 2}) {
        TDeviceData& d = *st.devices[static_cast<std::size_t>(AddNewDevice(st))];
        d.cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(adr);
        d.cfg.deviceConf.cVexoAnz = 3;
        d.cfg.deviceConf.szDeviceName = "Projekt " + std::to_string(adr);
        d.cfg.deviceConf.recRuheText.Zeile1 = "Ruhe " + std::to_string(adr);
    }
    const std::string file = (dir / "bus.qpf").string();
    std::string err;
    EXPECT_TRUE(SaveProjectFile(st, file, CurrentWriterInfo(), &err)) << err;
    return file;
}

TEST_F(CliDeviceAddress, WriteBlockOnlyToTheDevicesOwnAddress) {
    const std::string file = TwoDeviceProject(dir);
    struct Case {
        const char* args;
        int rc;
        const char* says;        // part of the output
        int changedAdr;          // bus device whose name is then the project's, 0 for none
        const char* changedTo;
    };
    // A project device whose address differs from --address is refused with exit code 2 unless
    // --force is given. "--address 0" writes to the device's own address 1. An unknown device
    // number also exits with 2. The prjinfo case succeeds and changes no bus name.
    const Case cases[] = {
        {"config --device 1 --address 2", 2, "ERR9156 Device 1 of the project has bus address 1, not 2", 0, ""},
        {"config --device 0", 2, "ERR9146 The project has no device number 0 (1..2", 0, ""},
        {"config --device 3", 2, "ERR9146", 0, ""},
        {"config --device 2", 0, "", 2, "Projekt 2"},
        {"config --device 1 --address 0", 0, "", 1, "Projekt 1"},
        {"config --device 1 --address 3 --force", 0, "", 3, "Projekt 1"},
        {"prjinfo --device 1 --address 2", 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        // Names are taken before each case, so changes made by earlier cases do not count as this
        // case's change.
        const std::string before[] = {Name(1), Name(2), Name(3)};
        int rc = 0;
        const std::string out = RunQuelix(port + "--yes write-block " + c.args + " --project " + file, rc);
        EXPECT_EQ(rc, c.rc) << c.args << ": " << out;
        // An empty `says` matches any output, because find("") returns 0.
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
        for (int adr = 1; adr <= 3; ++adr)
            EXPECT_EQ(Name(adr), adr == c.changedAdr ? c.changedTo : before[adr - 1]) << c.args << " device " << adr;
    }
}

TEST_F(CliDeviceAddress, ClockGetReadsTheAddressGiven) {
    clock.SetLocal({2026, 6, 13, 10, 0, 0, 0, 6});
    // Address 1 runs with the PC and address 2 is 3600 seconds ahead, so the second shows one hour
    // later. With no --address given, the output matches address 1.
    logs->clockOffsetS[1] = 0;
    logs->clockOffsetS[2] = 3600;
    struct Case {
        const char* address;
        const char* shows;
    };
    const Case cases[] = {{"", "13.06.2026   10:00:00"}, {"--address 1", "13.06.2026   10:00:00"},
                          {"--address 2", "13.06.2026   11:00:00"}};
    for (const Case& c : cases) {
        int rc = 0;
        const std::string out = RunQuelix(port + "clock get " + c.address, rc);
        EXPECT_EQ(rc, 0) << c.address << ": " << out;
        EXPECT_NE(out.find(c.shows), std::string::npos) << c.address << ": " << out;
    }
}

}  // namespace
}  // namespace qx::test
