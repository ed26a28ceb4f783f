// Every block written from a project file by `quelix write-block` comes back by `read-block`.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "block_handlers.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/record_json.h"
#include "pty_link.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "run_program.h"
#include "settings/temp_dir.h"

namespace qx::test {
namespace {

// Runs a shell command through RunProgram and returns its output, with the exit code written into
// rc for the caller to check.
std::string RunCommand(const std::string& cmd, int& rc) {
    ProgramResult r = RunProgram(cmd);
    rc = r.rc;
    return r.out;
}

// Each call forces English output, so the tests can search for fixed texts. It also appends 2>&1,
// so error messages end up in the returned text and in the assertion message on failure.
std::string RunQuelix(const std::string& args, int& rc) {
    return RunCommand(std::string(QX_BINARY_DIR) + "/cli/quelix --lang en " + args + " 2>&1", rc);
}

// Gives one new device a value in every block the round trip covers, so a block that comes back as
// defaults shows up as a mismatch. Only some slots of LzArr, BereichArr and BlueUserArr are set;
// the others keep their defaults.
void Populate(ProjectState& st) {
    AddNewDevice(st);
    TDeviceData& d = *st.devices[0];
    st.project.Prj_Name = "Klinikum Nord";
    st.project.Kde_Ort = "Ulm";
    d.cfg.deviceConf.szDeviceName = "Leitstelle";
    d.cfg.deviceConf.cBmzAdr = 17;
    d.cfg.msgConf.cTxtformat = 3;
    d.cfg.deviceConf.recRuheText.Zeile1 = "Brandmeldeanlage";
    d.cfg.deviceConf.recRuheText.Zeile2 = "Haus C";
    d.LzArr[200] = tLzVorAl;
    d.cfg.deviceInfo.BlueUserArr[2] = {"wache", "geheim12", true};
    d.BereichArr[0] = {"1", "120", 0x1F, 0};
    d.BereichArr[5] = {"300", "399", 0x02, 0};
    d.cfgZelvarQ.tConnection = tmLAN;
    d.cfgZelvarQ.sProject = "Nord";
    d.cfgZelvarQ.IpAdr = "10.0.0.7";
    d.cfgEspa.PagerAnz = 2;
    d.cfgEspa.PagerArr[0] = {"Chef", "1001"};
    d.cfgEspa.PagerArr[1] = {"Vertreter", "1002"};
    d.cfgEspa.GruppeAnz = 1;
    d.cfgEspa.GruppeArr[0].Name = "G01 Leitung";
    d.cfgEspa.GruppeArr[0].Member[0] = "P001 Chef";
    d.cfgEspa.RegelAnz = 1;
    d.cfgEspa.RegelArr[0].Name = "R001 Brand";
    d.cfgEspa.RegelArr[0].AlTyp = 0x11;
    d.cfgEspa.RegelArr[0].GrpStart = "1";
    d.cfgEspa.RegelArr[0].GrpEnde = "99";
    d.cfgEspa.RegelArr[0].Target[0] = "G01 Leitung";
}

// One block name with two projections: expected takes the loaded project, actual takes the parsed
// read-block output, and the test compares their results.
struct BlockCase {
    const char* block;
    // The part of the project's record that the read must give back.
    std::function<nlohmann::json(const ProjectState&)> expected;
    // The same part of what read-block printed.
    std::function<nlohmann::json(const nlohmann::json&)> actual;
};

// Copies only the named keys into a new object. at() throws when a key is missing, so output that
// lacks a compared field fails the test instead of comparing as null.
nlohmann::json Pick(const nlohmann::json& j, std::initializer_list<const char*> keys) {
    nlohmann::json out;
    for (const char* k : keys) out[k] = j.at(k);
    return out;
}

TEST(CliWriteRead, EveryBlockRoundTripsThroughTheSimulator) {
    const TempDir tmp;  // its own folder: two builds may run their tests at once
    const auto dir = tmp.path();
    const std::string file = (dir / "anlage.qpf").string();
    {
        // The project is saved in its own scope and then loaded into a separate state. Expected
        // values therefore come from what the reader returns, and the round trip covers file
        // writing and reading as well as the device transfer.
        ProjectState st;
        Populate(st);
        std::string err;
        ASSERT_TRUE(SaveProjectFile(st, file, CurrentWriterInfo(), &err)) << err;
    }
    ProjectState loaded;
    ASSERT_EQ(LoadProjectFile(loaded, file, ProjectReadContext{}).status, LoadStatus::Ok);
    ASSERT_EQ(loaded.devices.size(), 1u);

    // A simulated bus with one default device and the block handlers, served over a
    // pseudo-terminal whose slave path is passed to the command-line program as its port.
    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 1);
    sim::InstallBlockHandlers(bus);
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty);
    runner.Start();
    const std::string port = "--port " + pty.slavePath() + " ";

    auto dev = [](const ProjectState& s) -> const TDeviceData& { return *s.devices[0]; };
    // For blocks whose read-block output has the same shape as the record's JSON, the whole output
    // is compared.
    auto same = [](const nlohmann::json& j) { return j; };
    // The config, prjinfo and zelvarq cases compare only a few keys; config takes them from the
    // nested deviceConf object. The other cases compare the entire block.
    const BlockCase cases[] = {
        {"config",
         [&](const ProjectState& s) { return Pick(ToJson(dev(s).cfg.deviceConf), {"szDeviceName", "cBmzAdr", "cVexoAdr"}); },
         [](const nlohmann::json& j) { return Pick(j.at("deviceConf"), {"szDeviceName", "cBmzAdr", "cVexoAdr"}); }},
        {"prjinfo", [](const ProjectState& s) { return Pick(ToJson(s.project), {"Prj_Name", "Prj_File"}); },
         [](const nlohmann::json& j) { return Pick(j, {"Prj_Name", "Prj_File"}); }},
        {"idle", [&](const ProjectState& s) { return ToJson(dev(s).cfg.deviceConf.recRuheText); }, same},
        {"lz", [&](const ProjectState& s) { return LzToJson(dev(s).LzArr); }, same},
        {"bluetooth",
         [&](const ProjectState& s) {
             nlohmann::json j = nlohmann::json::array();
             for (const auto& u : dev(s).cfg.deviceInfo.BlueUserArr) j.push_back(ToJson(u));
             return j;
         },
         same},
        {"areas",
         [&](const ProjectState& s) {
             nlohmann::json j = nlohmann::json::array();
             for (const auto& b : dev(s).BereichArr) j.push_back(ToJson(b));
             return j;
         },
         same},
        {"zelvarq",
         [&](const ProjectState& s) { return Pick(ToJson(dev(s).cfgZelvarQ), {"tConnection", "sProject", "IpAdr"}); },
         [](const nlohmann::json& j) { return Pick(j, {"tConnection", "sProject", "IpAdr"}); }},
        {"espa", [&](const ProjectState& s) { return ToJson(dev(s).cfgEspa); }, same},
    };
    // Each block is first written from the saved project file to device 1 and then read back as
    // JSON. A nonzero exit code stops the test and shows the program's output.
    for (const auto& c : cases) {
        int rc = 0;
        const std::string w = RunQuelix(port + "--yes write-block " + c.block + " --project " + file + " --device 1 --address 1", rc);
        ASSERT_EQ(rc, 0) << c.block << ": " << w;
        const std::string r = RunQuelix(port + "read-block " + c.block + " --json --address 1", rc);
        ASSERT_EQ(rc, 0) << c.block << ": " << r;
        // Output may carry text before the JSON, so parsing starts at the first [ or {. With
        // exceptions off, invalid JSON becomes a discarded value, which the next line checks.
        const auto json = nlohmann::json::parse(r.substr(r.find_first_of("[{")), nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << c.block << ": " << r;
        EXPECT_EQ(c.actual(json), c.expected(loaded)) << c.block;
    }
    runner.Stop();
}

// Without --port the configuration program's port setting is used: a portable copy of the program reads
// the settings file beside it.
TEST(CliWriteRead, PortComesFromTheSettingsFileWhenNotGiven) {
    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 1);
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty);
    runner.Start();
    const TempDir tmp;  // its own folder: two builds may run their tests at once
    const auto dir = tmp.path();
    // The program is copied into the temporary folder, so the settings file it looks for beside
    // itself is one this test controls.
    const auto program = dir / "quelix";
    std::filesystem::copy_file(std::string(QX_BINARY_DIR) + "/cli/quelix", program);
    const std::string run = program.string() + " --lang en info --address 1 2>&1";

    // First run, with neither a settings file nor --port: the program exits with code 2 and prints
    // the error code checked below.
    int rc = 0;
    std::string out = RunCommand(run, rc);
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("ERR9144"), std::string::npos) << out;

    {
        // The inner scope closes the stream, flushing the file before the program runs. The
        // ComPort key under [Interface] points at the pseudo-terminal.
        std::ofstream ini(dir / "QuelixPro.ini");
        ini << "[Interface]\nComPort=" << pty.slavePath() << "\n";
    }
    // The same command now reaches the simulated device and exits with 0.
    out = RunCommand(run, rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("BOSC"), std::string::npos) << out;
    runner.Stop();
}

}  // namespace
}  // namespace qx::test
