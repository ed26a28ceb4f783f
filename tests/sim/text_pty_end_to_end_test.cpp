// quelix write-texts and read-texts against the simulated device on a pseudo-terminal: 15 550 texts
// go into the device's text memory byte for byte and come back out of it.
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "block_handlers.h"
#include "link/blocks/text_memory_image.h"
#include "link/link_context.h"
#include "model/project_file_reader.h"
#include "model/project_file_writer.h"
#include "model/project_state.h"
#include "model/record_json.h"
#include "pty_link.h"
#include "run_program.h"
#include "sim_runner.h"
#include "sim_setup.h"
#include "text_memory.h"
#include "settings/temp_dir.h"

namespace qx::test {
namespace {

// This is the number of texts in the full-device test.
constexpr int kTexts = 15550;

std::vector<TFatDataType> FullDevice() {
    std::vector<TFatDataType> rows(kTexts);
    for (int i = 0; i < kTexts; ++i) {
        rows[i].sLinie = std::to_string(1 + i / 10);
        rows[i].sMelder = std::to_string(1 + i % 10);
        rows[i].AlText1 = "Text " + std::to_string(i);  // fits line 1 (11)
        rows[i].AlText2 = i % 2 ? "Geb\xE4ude Nord" : "Halle S\xFC" "d";  // Windows-1252 umlauts
    }
    return rows;
}

// One project file is written to the device with write-texts. The device memory is compared byte
// for byte with a locally built image, then read back both into a project file and as JSON.
TEST(TextPtyEndToEnd, FifteenThousandTextsIntoTheDeviceAndBack) {
    const TempDir tmp;  // its own folder: two builds may run their tests at once
    const auto dir = tmp.path();
    const std::string project = (dir / "texte.qpf").string(), back = (dir / "gelesen.qpf").string();
    ProjectState st;
    AddNewDevice(st);
    TDeviceData& d = *st.devices[0];
    // The same text format, 1, is passed to BuildTextMemoryImage below, so the expected image is
    // laid out the way the command writes it.
    d.cfg.msgConf.cTxtformat = 1;
    d.FatTexte = FullDevice();
    std::string err;
    ASSERT_TRUE(SaveProjectFile(st, project, CurrentWriterInfo(), &err)) << err;

    sim::SimBus bus;
    sim::AddDefaultDevices(bus, 1);
    auto texts = std::make_shared<sim::TextMemoryStore>();
    sim::InstallTextHandlers(bus, texts);
    sim::InstallBlockHandlers(bus);  // read-texts asks for the configuration first, as a device answers it
    sim::PtyLink pty;
    sim::SimRunner runner(bus, pty);
    runner.Start();
    const std::string port = "--port " + pty.slavePath() + " ";

    ProgramResult w = RunProgram(QuelixCommand(port + "--yes write-texts --project " + project + " --device 1 2>&1"));
    ASSERT_EQ(w.rc, 0) << w.out;
    EXPECT_NE(w.out.find("15550 texts written"), std::string::npos) << w.out;
    EXPECT_NE(w.out.find("[##############################]"), std::string::npos) << "progress lines: " << w.out;
    // The expected memory is the image, then 0xFF 0x00, then 0xFF up to the next multiple of 128.
    // For example, 1000 bytes become 1002 and then (1002/128 + 1) × 128 = 1024. A length already
    // at a multiple, such as 1024, gets a whole extra block and becomes 1152.
    Bytes want = blocks::BuildTextMemoryImage(d.FatTexte, 1, tMdFormat2, kTransferBufferSize).bytes;
    want.insert(want.end(), {0xFF, 0x00});
    want.resize((want.size() / 128 + 1) * 128, 0xFF);
    // The count is checked first, so a refused write prints the store's reason instead of
    // comparing against memory that was never filled.
    ASSERT_EQ(texts->memory.count(1), 1u) << texts->refused[1];
    // Comparing with == reports a mismatch as just false, without printing the whole byte vector.
    EXPECT_TRUE(texts->memory[1] == want);

    ProgramResult r = RunProgram(QuelixCommand(port + "read-texts -o " + back + " 2>&1"));
    ASSERT_EQ(r.rc, 0) << r.out;
    ProjectState loaded;
    ASSERT_EQ(LoadProjectFile(loaded, back, ProjectReadContext{}).status, LoadStatus::Ok);
    ASSERT_EQ(loaded.devices.size(), 1u);
    const auto& got = loaded.devices[0]->FatTexte;
    ASSERT_EQ(got.size(), d.FatTexte.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ(ToJson(got[i]), ToJson(d.FatTexte[i])) << i;

    // Standard error goes to /dev/null so only the JSON on standard output is parsed. With
    // exceptions off, malformed output shows up as is_discarded instead of throwing.
    ProgramResult j = RunProgram(QuelixCommand(port + "read-texts --json 2>/dev/null"));
    ASSERT_EQ(j.rc, 0);
    const auto json = nlohmann::json::parse(j.out, nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json.at("FatTexte").size(), static_cast<std::size_t>(kTexts));
    EXPECT_EQ(json.at("FatTexte").at(1), ToJson(d.FatTexte[1]));
    runner.Stop();
}

// read-texts and write-texts on a small text memory: what an incomplete read saves, what a write that
// loses lines says.
class TextCommandsOnPty : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so bus, texts and pty exist when the handlers
    // are installed.
    void SetUp() override {
        sim::AddDefaultDevices(bus, 1);
        sim::InstallTextHandlers(bus, texts);
        sim::InstallBlockHandlers(bus);
    }
    // The device's memory holds `stored` of the `announced` entries its header promises.
    void Memory(int announced, int stored) {
        // Groups start at 10, one detector each, so each row is told apart by its group.
        std::vector<TFatDataType> rows(static_cast<std::size_t>(announced));
        for (int i = 0; i < announced; ++i) {
            rows[i].sLinie = std::to_string(10 + i);
            rows[i].sMelder = "1";
            rows[i].AlText1 = "Text " + std::to_string(i);
        }
        Bytes m = blocks::BuildTextMemoryImage(rows, 1, tMdFormat2, kTransferBufferSize).bytes;
        // The memory is cut to the header plus `stored` entries. For example, Memory(5, 3) keeps
        // three entries while the header still promises five.
        m.resize(blocks::kTextHeaderSize + static_cast<std::size_t>(stored) * blocks::TextEntrySize(1));
        // The 0xFF 0x00 end marker is appended only when every announced entry is stored.
        if (stored == announced) m.insert(m.end(), {0xFF, 0x00});
        texts->memory[1] = m;
    }
    // `quelix read-texts -o FILE ARGS`, with Ctrl-C after `interruptAfter` seconds when that is not 0.
    ProgramResult Read(const std::string& args, double interruptAfter = 0) {
        const std::string cmd = QuelixCommand("--yes --port " + pty.slavePath() + " read-texts -o " + file + " " + args);
        if (interruptAfter == 0) return RunProgram(cmd + " 2>&1");
        // The command runs in the background of a subshell, gets SIGINT after the delay, and
        // `wait` passes on its exit status. This is how the 130 checked in the Ctrl-C test reaches
        // `rc`.
        return RunProgram("(" + cmd + " 2>&1 & p=$!; sleep " + std::to_string(interruptAfter) + "; kill -INT $p; wait $p)");
    }
    // A missing or unloadable file and a file with no device both give 0.
    std::size_t SavedTexts() {
        ProjectState loaded;
        if (LoadProjectFile(loaded, file, ProjectReadContext{}).status != LoadStatus::Ok || loaded.devices.empty())
            return 0;
        return loaded.devices[0]->FatTexte.size();
    }
    static bool Has(const ProgramResult& r, const std::string& part) { return r.out.find(part) != std::string::npos; }

    const TempDir tmp;
    // `tmp` is declared before `file`, so its folder exists when the path is built.
    const std::string file = (tmp.path() / "gelesen.qpf").string();
    sim::SimBus bus;
    std::shared_ptr<sim::TextMemoryStore> texts = std::make_shared<sim::TextMemoryStore>();
    sim::PtyLink pty;
};

// One running simulator serves all three reads. Memory replaces the device's text memory between
// the reads while the runner is live.
TEST_F(TextCommandsOnPty, AListTheDeviceEndedEarlyIsSavedOnlyWithPartial) {
    Memory(5, 3);
    sim::SimRunner runner(bus, pty);
    runner.Start();
    const ProgramResult refused = Read("");
    // Without --partial, an incomplete list exits with 1 and writes no file.
    EXPECT_EQ(refused.rc, 1) << refused.out;
    EXPECT_TRUE(Has(refused, "WRN9241 Texts not read completely: 3 of 5 (the device ended its list early).")) << refused.out;
    EXPECT_TRUE(Has(refused, "ERR9242 No file written: " + file)) << refused.out;
    EXPECT_FALSE(std::filesystem::exists(file));

    const ProgramResult partial = Read("--partial");
    // With --partial, the same list exits with 3 and saves the three texts it got.
    EXPECT_EQ(partial.rc, 3) << partial.out;
    EXPECT_TRUE(Has(partial, "3 texts of device 1 saved to " + file)) << partial.out;
    EXPECT_TRUE(Has(partial, "WRN9241 Texts not read completely: 3 of 5")) << partial.out;
    EXPECT_EQ(SavedTexts(), 3u);

    Memory(5, 5);
    const ProgramResult whole = Read("");
    EXPECT_EQ(whole.rc, 0) << whole.out;
    EXPECT_TRUE(Has(whole, "5 texts of device 1 saved to " + file)) << whole.out;
    EXPECT_EQ(SavedTexts(), 5u);
    runner.Stop();
}

TEST_F(TextCommandsOnPty, AWriteThatLeavesOutOrCutsLinesWarnsWhereAndExits3) {
    ProjectState st;
    AddNewDevice(st);
    TDeviceData& d = *st.devices[0];
    d.cfg.msgConf.cTxtformat = 1;  // "Standard": two lines
    d.FatTexte.resize(2);
    for (int i = 0; i < 2; ++i) {
        d.FatTexte[i].sLinie = std::to_string(7 + i);
        d.FatTexte[i].sMelder = "2";
        d.FatTexte[i].AlText1 = i == 0 ? "Brand im Lager Nord" : "Brand";  // the first over 11
        d.FatTexte[i].AlText3 = i == 1 ? "Zeile 3" : "";
    }
    const std::string project = (tmp.path() / "texte.qpf").string();
    std::string err;
    ASSERT_TRUE(SaveProjectFile(st, project, CurrentWriterInfo(), &err)) << err;
    sim::SimRunner runner(bus, pty);
    runner.Start();
    const ProgramResult w = RunProgram(
        QuelixCommand("--yes --port " + pty.slavePath() + " write-texts --project " + project + " --device 1 2>&1"));
    EXPECT_EQ(w.rc, 3) << w.out;
    EXPECT_TRUE(Has(w, "WRN9244 The text format \"Standard\" has no line 3: line 3 of 1 texts was not transferred "
                       "(group/detector 8/2).")) << w.out;
    EXPECT_TRUE(Has(w, "WRN9245 1 text lines were longer than the text format \"Standard\" allows and were "
                       "transferred cut (group/detector 7/2).")) << w.out;
    EXPECT_TRUE(Has(w, "2 texts written")) << w.out;
    // Despite both warnings, the simulated device accepted the image.
    EXPECT_EQ(texts->refused.count(1), 0u);
    runner.Stop();
}

TEST_F(TextCommandsOnPty, CtrlCDuringTheEntriesExits130AndSavesOnlyWithPartial) {
    Memory(80, 80);
    sim::Faults slow;
    // 80 entries at 100 ms each take at least 8 s, so the Ctrl-C at 4 s lands in the middle of the
    // entries.
    slow.delayMs = 100;  // the entries take eight seconds and more
    sim::SimRunner runner(bus, pty, slow);
    runner.Start();
    const ProgramResult cancelled = Read("", 4);
    EXPECT_EQ(cancelled.rc, 130) << cancelled.out;
    EXPECT_TRUE(Has(cancelled, "(cancelled)")) << cancelled.out;
    // Without --partial a cancelled read leaves no file. So the file checked after the second read
    // comes only from that --partial run, which must hold some but not all of the 80 texts.
    EXPECT_FALSE(std::filesystem::exists(file));

    const ProgramResult partial = Read("--partial", 4);
    EXPECT_EQ(partial.rc, 130) << partial.out;
    EXPECT_TRUE(Has(partial, "(cancelled)")) << partial.out;
    const std::size_t saved = SavedTexts();
    EXPECT_GT(saved, 0u);
    EXPECT_LT(saved, 80u);
    runner.Stop();
}

}  // namespace
}  // namespace qx::test
