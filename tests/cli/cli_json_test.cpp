// --json of the device and project commands against a simulated bus: every document parses and holds
// the fields a script reads.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "block_handlers.h"
#include "device_log_handlers.h"
#include "pty_link.h"
#include "run_program.h"
#include "settings/temp_dir.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "text_memory.h"

namespace qx::test {
namespace {

// Reads the whole file in binary mode, so the CSV line ends written by the exporter arrive here as
// "\r\n" and can be compared byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets two simulated devices with block, text and log handlers, served on a fresh pty;
// the runner must be started before any command is run and is stopped again in TearDown.
class CliJson : public ::testing::Test {
protected:
    void SetUp() override {
        sim::AddDefaultDevices(bus, 2);
        // The raw value 3 in the first device's interface field is what
        // TextOutputNamesWhatRawValuesMean expects to see printed together with its name.
        bus.devices()[0].data.cfg.deviceConf.cDevIf = 3;
        sim::InstallBlockHandlers(bus);
        sim::InstallTextHandlers(bus);
        auto logs = std::make_shared<sim::DeviceLogStore>();
        // Device 1 holds one message row whose first text ends in the single byte C4;
        // DeviceTextsAreUtf8AndCsvHasAHeaderAndEveryColumn expects it back in JSON as the two
        // bytes C3 84, and the source number 7 as the string "7".
        logs->messages[1] = {blocks::TMessageRow{"12", "4", 'A', "Halle \xC4", "Nord", "", 7, std::nullopt}};
        logs->events[1] = {blocks::TSysEventRow{3, 1700000000, "Netz"}};
        sim::InstallDeviceLogHandlers(bus, logs);
        runner = std::make_unique<sim::SimRunner>(bus, pty);
        runner->Start();
        // The blanks on both sides let the option be placed between any two argument strings
        // without gluing words together.
        port = " --port " + pty.slavePath() + " ";
    }
    void TearDown() override { runner->Stop(); }

    // stdout only: what a script pipes into its JSON reader.
    ProgramResult Json(const std::string& args) { return RunProgram(QuelixCommand(port + args + " 2>/dev/null")); }

    sim::SimBus bus;
    sim::PtyLink pty;
    std::unique_ptr<sim::SimRunner> runner;
    std::string port;
    // Holds the project file and the CSV export written by the tests.
    TempDir dir;
};

TEST_F(CliJson, EveryCommandPrintsOneDocumentWithItsFields) {
    const std::string project = (dir / "bus.qpf").string();
    // The project read from the bus is the input of several later cases; asserting here stops the
    // loop from running them without it.
    ASSERT_EQ(Json("read-project -o " + project).rc, 0);
    const struct {
        std::string args;
        // The empty pointer names the whole document, so the ports case only checks that the
        // output parses; "/LzArr.0" is one key containing a dot, not an array index.
        std::vector<std::string> fields;  // JSON pointers that must be there
    } cases[] = {
        {"info --json --address 2", {"/DeviceId", "/szFirmware", "/DeviceType", "/Build"}},
        {"connect --json", {"/ConnectedDevAdr", "/DevicesOnBus"}},
        {"clock get --json", {"/clock", "/raw", "/oldFormat"}},
        {"clock set --json", {"/set", "/address"}},
        {"messages --json", {"/0/group", "/0/detector", "/0/status", "/0/text1", "/0/source", "/0/vexo"}},
        {"events --json", {"/0/time", "/0/event", "/0/index"}},
        {"read-texts --json", {"/FatTexte", "/SysTexte"}},
        {"read-bus --json", {"/0/address", "/1/DeviceId", "/1/szFirmware"}},
        {"read-block config --json", {"/deviceConf/cVexoAdr", "/msgConf/cTxtformat"}},
        {"bus-check --json --project " + project, {"/ok", "/devices", "/findings"}},
        {"--yes write-block config --json --device 2 --project " + project, {"/written", "/device", "/address"}},
        {"--yes write-texts --json --device 1 --project " + project, {"/written", "/texts", "/blocks"}},
        {"--yes write-device --json --dry-run --device 1 --project " + project, {"/plan/devices", "/plan/projectInfo"}},
        {"--yes write-project --json --dry-run --project " + project, {"/written", "/plan/devices"}},
        {"ports --json", {""}},
        {"project get --json --device 1 " + project, {"/cVexoAdr", "/szDeviceName", "/LzArr.0"}},
    };
    for (const auto& c : cases) {
        const ProgramResult r = Json(c.args);
        EXPECT_EQ(r.rc, 0) << c.args << '\n' << r.out;
        // Parsing without a callback and with exceptions off turns invalid output into a discarded
        // value, so the assertion below can print the arguments and the text instead of throwing.
        const auto j = nlohmann::json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << c.args << '\n' << r.out;
        for (const auto& f : c.fields)
            EXPECT_TRUE(j.contains(nlohmann::json::json_pointer(f))) << c.args << ": no " << f << '\n' << r.out;
    }
}

TEST_F(CliJson, DeviceTextsAreUtf8AndCsvHasAHeaderAndEveryColumn) {
    const ProgramResult j = Json("messages --json");
    // at(0) requires the output to be an array with at least one row; device 1 has exactly one
    // message.
    const nlohmann::json row = nlohmann::json::parse(j.out).at(0);
    EXPECT_EQ(row.at("text1"), "Halle \xC3\x84") << j.out;
    EXPECT_EQ(row.at("source"), "7") << j.out;
    // The CSV holds the same row under a header naming every column.
    std::string header, cells;
    // The expected header and row are built from the JSON row in the same column order, so the CSV
    // must match the JSON cell by cell, joined by ';' and ended by "\r\n".
    for (const char* c : {"group", "detector", "status", "text1", "text2", "text3", "source", "vexo"}) {
        header += (header.empty() ? "" : ";") + std::string(c);
        // get<std::string> requires every column to be a JSON string; a number here, such as
        // source 7, would throw.
        cells += (cells.empty() ? "" : ";") + row.at(c).get<std::string>();
    }
    EXPECT_EQ(Json("messages --csv").out, header + "\r\n" + cells + "\r\n");
    const std::string file = (dir / "events.csv").string();
    ASSERT_EQ(Json("events -o " + file).rc, 0);
    // 18 is the length of the header "time;event;index" (16 characters) plus its "\r\n".
    EXPECT_EQ(ReadAll(file).substr(0, 18), "time;event;index\r\n");
}

TEST_F(CliJson, TextOutputNamesWhatRawValuesMean) {
    const ProgramResult block = Json("read-block config");
    EXPECT_NE(block.out.find("deviceConf.cDevIf: 3 (FACP Interface, VEXO-BUS  Active)"), std::string::npos)
        << block.out;
    const ProgramResult info = Json("info");
    EXPECT_NE(info.out.find("DeviceType: "), std::string::npos) << info.out;
    // A line "DeviceType: 0" followed by a newline would mean the raw number was printed without
    // the name of the type.
    EXPECT_EQ(info.out.find("DeviceType: 0\n"), std::string::npos) << "a number without its name\n" << info.out;
}

}  // namespace
}  // namespace qx::test
