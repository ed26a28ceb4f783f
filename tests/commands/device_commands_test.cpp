// The device commands against a simulated bus of three devices on the in-memory wire.
#include "commands/device_commands.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "bus_frames.h"
#include "transfers/transfer_fixture.h"

namespace qx::test {
namespace {

// Same bus as the jobs tests, but the commands are called directly and return bool. Pauses advance
// the fake clock instead of waiting, both in the runner and in the commands.
class DeviceCommandsTest : public TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        bus.devices().clear();
        sim::AddDefaultDevices(bus, 3);
        bus.SetConnected(1);
        wire->SetResponder(RecordingFrames(frames, [this](const Bytes& b) { return Respond(b); }));
        link->EvaluatePortState();
        worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
        // Each wait the code asks for moves the simulated clock forward by that many milliseconds,
        // so retries and restarts cost no real time.
        const auto pause = [this](int ms) { clock.Advance(ms); };
        runner = std::make_unique<OperationRunner>(*worker, progress, frontEnd, dialogs, nullptr, pause);
        commands = std::make_unique<DeviceCommands>(doc, DeviceCommands::Seams{*runner, ctx, dialogs, post, pause});
    }
    void TearDown() override {
        commands.reset();
        runner.reset();
        worker.reset();
    }

    std::vector<Frame> Writes() const { return BlockWrites(frames); }
    // Leaves the document with a bus snapshot equal to the devices, then clears the frames, the
    // posted lines and the dialogs of the read.
    void ReadProjectAndForget() {
        ASSERT_TRUE(commands->ReadProject());
        frames.clear();
        Posted(PostKind::LogLine);
        posted.clear();
        dialogs.shown.clear();
    }
    // Storing an edited copy makes the document differ from its bus snapshot in just the edited
    // fields.
    void Change(int index, const std::function<void(TDeviceData&)>& edit) {
        auto d = std::make_unique<TDeviceData>(doc.device(index));
        edit(*d);
        doc.StoreIfChanged(index, *d);
    }
    // Searches only the log lines posted since posted was last cleared.
    bool AnyPosted(const std::string& part) { return PostedContains(PostKind::LogLine, part); }

    InlineExecutor frontEnd;
    std::unique_ptr<LinkWorker> worker;
    std::unique_ptr<OperationRunner> runner;
    ProjectDocument doc;
    // Declared after doc, which it is built on.
    std::unique_ptr<DeviceCommands> commands;
    std::vector<Frame> frames;
    const WriteOptions noQuestion{false, false};
};

// Nothing was edited since the read, so the write finds no difference: no block, no restart, and
// no trace or change log lines.
TEST_F(DeviceCommandsTest, ReadProjectThenWriteProjectSendsNothing) {
    ReadProjectAndForget();
    ASSERT_EQ(doc.deviceCount(), 3);
    // Records come in address order, with index i holding address i + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.device(i).cfg.deviceConf.cVexoAdr, i + 1);
    EXPECT_EQ(doc.device(0).cfg.deviceInfo.ShortH, "BOSC");
    EXPECT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Writes(), std::vector<Frame>{});
    EXPECT_FALSE(AnyPosted("T TRACE"));
    EXPECT_FALSE(AnyPosted("geändert"));
}

TEST_F(DeviceCommandsTest, OnlyChangedBlocksAreSentAndOnlyConfigurationChangesRestart) {
    ReadProjectAndForget();
    // A change of LzArr alone sends that device's 'd' block and no restart.
    Change(1, [](TDeviceData& d) { d.LzArr[3] = tLzRuhe; });
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'d', 2}}));
    // Dev reads the simulated device itself, so this shows the value arrived and not just the
    // document.
    EXPECT_EQ(Dev(2).data.LzArr[3], tLzRuhe);
    EXPECT_TRUE(AnyPosted("DBG2018"));

    // The snapshot follows the write: the same project again sends nothing.
    frames.clear();
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Writes(), std::vector<Frame>{});

    // A name change is a configuration change, so device 1 gets its 'b' block and, once all blocks
    // are out, a restart 's'.
    Change(0, [](TDeviceData& d) { d.cfg.deviceConf.szDeviceName = "Pforte"; });
    Change(2, [](TDeviceData& d) { d.LzArr[4] = tLzRuhe; });
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    // The restart of device 1 comes after every write.
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'b', 1}, {'d', 3}, {'s', 1}}));
    EXPECT_EQ(Dev(1).data.cfg.deviceConf.szDeviceName, "Pforte");
    // The trace line shows the changed field with its value on each side.
    EXPECT_TRUE(AnyPosted("T TRACE TRC2011 szDevName confA >Pforte< confB >"));
    EXPECT_TRUE(AnyPosted("INF2028"));
}

TEST_F(DeviceCommandsTest, AFailedBlockIsSentAgainByTheNextWrite) {
    ReadProjectAndForget();
    Change(1, [](TDeviceData& d) { d.LzArr[3] = tLzRuhe; });
    // Device 2 stops answering at its 'd' block, so the write fails and the snapshot keeps the old
    // value.
    SilenceFrom('d', 1);
    EXPECT_FALSE(commands->WriteProject(noQuestion));
    EXPECT_NE(doc.bus()[1]->LzArr[3], tLzRuhe);
    silence.clear();
    frames.clear();
    // The block that failed is still a difference, so the next write sends it again and only it.
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'d', 2}}));
    EXPECT_EQ(Dev(2).data.LzArr[3], tLzRuhe);
}

// A dry run fills the plan without sending. The real write afterwards must send the same blocks in
// the same order, once the restart frames are left out.
TEST_F(DeviceCommandsTest, DryRunNamesExactlyTheBlocksTheWriteSends) {
    ReadProjectAndForget();
    Change(0, [](TDeviceData& d) { d.cfg.deviceConf.recRuheText.Zeile1 = "Ruhe"; });
    Change(1, [](TDeviceData& d) { d.LzArr[7] = tLzRuhe; });
    const int before = doc.device(2).cfg.msgConf.cAppMsg1;
    Change(2, [](TDeviceData& d) { d.cfg.msgConf.cAppMsg1 = 9; });
    ProjectWritePlan plan;
    // The first option asks for the dry run, so no frame is sent and nothing is asked.
    ASSERT_TRUE(commands->WriteProject({true, false}, &plan));
    EXPECT_EQ(Writes(), std::vector<Frame>{});
    const char letter[] = {'b', 'c', 'd', 'u', 'm', 'n', 'o'};  // by DeviceBlock
    // Turns the plan into the same (letter, address) frames that Writes() returns, so both can be
    // compared directly.
    std::vector<Frame> planned;
    for (const auto& d : plan.devices)
        for (const auto& b : d.blocks) planned.push_back({letter[static_cast<int>(b.block)], d.address});
    // One block per device, in device order, each naming the block its edit fell into.
    EXPECT_EQ(planned, (std::vector<Frame>{{'c', 1}, {'d', 2}, {'b', 3}}));
    const std::string fields = DescribePlanFields(plan, Lang::En);
    // The field description shows the value read from device 3, an arrow, and the new value 9.
    EXPECT_NE(fields.find("cAppMsg1: " + std::to_string(before) + " -> 9"), std::string::npos) << fields;

    ASSERT_TRUE(commands->WriteProject(noQuestion));
    std::vector<Frame> sent = Writes();
    // Restarts are not blocks of the plan, so their frames are removed before comparing.
    std::erase_if(sent, [](const Frame& f) { return f.first == 's'; });
    EXPECT_EQ(sent, planned);
}

// WriteOptions{} asks before sending. Answering No returns false and sends nothing, and the
// question named the LZ block.
TEST_F(DeviceCommandsTest, NoAnswerToTheQuestionSendsNothing) {
    ReadProjectAndForget();
    Change(1, [](TDeviceData& d) { d.LzArr[3] = tLzRuhe; });
    dialogs = ScriptedDialogs({DialogAnswer::No});
    EXPECT_FALSE(commands->WriteProject(WriteOptions{}));
    EXPECT_TRUE(ShownContains("INF2050"));
    EXPECT_TRUE(ShownContains("LZ"));
    EXPECT_EQ(Writes(), std::vector<Frame>{});
}

// The question before the write names device, address, page, caption and the values as the page shows
// them; the record's field names are the details for service staff.
TEST_F(DeviceCommandsTest, TheQuestionSpeaksThePagesLanguage) {
    ReadProjectAndForget();
    Change(1, [](TDeviceData& d) {
        d.cfg.deviceConf.szDeviceName = "Nord";
        d.cfg.deviceConf.cBmzIfDef = 3;
    });
    dialogs = ScriptedDialogs({DialogAnswer::No});
    EXPECT_FALSE(commands->WriteProject(WriteOptions{}));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto [question, details] = SplitDetails(dialogs.shown[0].text);
    EXPECT_TRUE(question.starts_with("INF2050")) << question;
    EXPECT_NE(question.find("Device 2 \"Nord\""), std::string::npos) << question;
    EXPECT_NE(question.find("at address 2:"), std::string::npos) << question;
    EXPECT_NE(question.find("Device Configuration: Device name: "), std::string::npos) << question;
    EXPECT_NE(question.find("-> \"Nord\""), std::string::npos) << question;
    EXPECT_NE(question.find("Interface Definition: "), std::string::npos) << question;
    EXPECT_NE(question.find("-> RS485 Full Duplex"), std::string::npos) << question;
    EXPECT_EQ(question.find("szDeviceName"), std::string::npos) << "field names only in the details";
    EXPECT_NE(details.find("szDeviceName: "), std::string::npos) << details;
    EXPECT_NE(details.find("cBmzIfDef: "), std::string::npos) << details;
    EXPECT_EQ(Writes(), std::vector<Frame>{});
}

// The backup hook is called once, before the first frame of the first write, with the bus
// snapshot; the second write takes none. Writing the saved records back later puts the earlier
// values on the device.
TEST_F(DeviceCommandsTest, BackupBeforeTheFirstWriteRestoresTheBus) {
    ReadProjectAndForget();
    DeviceList saved;
    int backups = 0;
    commands->SetBackup([&](const DeviceList& b, const TProjectRec&) {
        ++backups;
        EXPECT_EQ(Writes(), std::vector<Frame>{});  // before anything was sent
        // Keeps its own copy of the snapshot to restore from later in the test.
        saved = CopyDevices(b);
        return std::string{};
    });
    const tLzDef original = doc.device(1).LzArr[3];
    Change(1, [](TDeviceData& d) { d.LzArr[3] = tLzRuhe; });
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    Change(1, [](TDeviceData& d) { d.LzArr[4] = tLzRuhe; });
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(backups, 1);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1]->LzArr[3], original);

    // The saved records become the project. The write sends them, so device 2 again holds the
    // value from before the first write.
    doc.SetDevices(CopyDevices(saved), 0);
    ASSERT_TRUE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Dev(2).data.LzArr[3], original);
    EXPECT_EQ(Dev(2).data.LzArr[4], saved[1]->LzArr[4]);

    // A backup that cannot be saved stops the write.
    commands->EmptyBusSnapshot();
    // After the snapshot is emptied a backup is taken again. This hook returns an error text,
    // which is shown as ERR2058 and stops the write before any block.
    commands->SetBackup([](const DeviceList&, const TProjectRec&) { return std::string("disk full"); });
    Change(1, [](TDeviceData& d) { d.LzArr[6] = tLzSysSt; });
    frames.clear();
    EXPECT_FALSE(commands->WriteProject(noQuestion));
    EXPECT_TRUE(ShownContains("ERR2058"));
    EXPECT_EQ(Writes(), std::vector<Frame>{});
}

// Four records all claim a bus of four. The three present devices get their configuration and are
// restarted from the highest address down, then ERR2036 reports the rest and the write returns
// false.
TEST_F(DeviceCommandsTest, MoreDevicesThanTheBusHandlesTheOthersThenSaysSo) {
    ReadProjectAndForget();
    DeviceList four = CopyDevices(doc.state().devices);
    // The fourth record copies the third and is given address 4 in the loop.
    four.push_back(std::make_unique<TDeviceData>(*four.back()));
    for (std::size_t i = 0; i < 4; ++i) {
        four[i]->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(i + 1);
        four[i]->cfg.deviceConf.cVexoAnz = 4;
    }
    doc.SetDevices(std::move(four), 0);
    EXPECT_FALSE(commands->WriteProject(noQuestion));
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'b', 1}, {'b', 2}, {'b', 3}, {'s', 3}, {'s', 2}, {'s', 1}}));
    EXPECT_TRUE(ShownContains("ERR2036"));
}

TEST_F(DeviceCommandsTest, ChecksStopBeforeAnythingIsSent) {
    ReadProjectAndForget();
    // A duplicate address: the bus check fails before connecting.
    DeviceList dup = CopyDevices(doc.state().devices);
    // Device 2's record now also claims address 1.
    dup[1]->cfg.deviceConf.cVexoAdr = 1;
    doc.SetDevices(std::move(dup), 0);
    EXPECT_FALSE(commands->WriteProject(noQuestion));
    EXPECT_TRUE(AnyPosted("ERR1002"));
    EXPECT_TRUE(ShownContains("ERR1006"));
    EXPECT_TRUE(ShownContains("ERR2057"));
    EXPECT_TRUE(frames.empty());

    // Write device to an address the bus does not have.
    Change(0, [](TDeviceData& d) { d.cfg.deviceConf.cVexoAdr = 5; });
    doc.SetActiveDevice(0);
    // Address 5 lies outside the three-device bus, so WriteDevice refuses with ERR2047 and no
    // block is written.
    EXPECT_FALSE(commands->WriteDevice(noQuestion));
    EXPECT_TRUE(ShownContains("ERR2047"));
    EXPECT_EQ(Writes(), std::vector<Frame>{});
}

// Every device's pages are checked before anything is sent: one message names them all, with device
// and page, instead of stopping at the first and leaving the user to find the next one write by write.
TEST_F(DeviceCommandsTest, InvalidPagesOfAllDevicesAreListedAtOnce) {
    ReadProjectAndForget();
    Change(0, [](TDeviceData& d) {
        d.cfg.msgConf.cAppSys2 |= 2;  // display areas, none defined
        d.BereichArr = {};
    });
    Change(2, [](TDeviceData& d) {
        d.cfg.deviceConf.cExtDevice = 1;  // ESPA without pagers
        d.cfgEspa = TCfgEspa{};
    });
    // Device 2 is valid and stays out of the message. Devices 1 and 3 are named with the page at
    // fault, in one Error dialog.
    EXPECT_FALSE(commands->WriteProject(noQuestion));
    const auto shown = dialogs.Snapshot();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, DialogKind::Error);
    const std::string& text = shown[0].text;
    EXPECT_TRUE(text.starts_with("ERR9501")) << text;
    EXPECT_NE(text.find("Device 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("FAT Display Areas: Warning: Error in area definition"), std::string::npos) << text;
    EXPECT_NE(text.find("Device 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("ESPA Interface: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Device 2 "), std::string::npos) << text;
    EXPECT_TRUE(frames.empty()) << "not even a connection";

    dialogs.shown.clear();
    // Writing device 3 alone checks its pages too.
    doc.SetActiveDevice(2);
    EXPECT_FALSE(commands->WriteDevice(noQuestion));
    ASSERT_EQ(dialogs.Snapshot().size(), 1u);
    EXPECT_NE(dialogs.Snapshot()[0].text.find("ESPA Interface: "), std::string::npos);
    EXPECT_EQ(Writes(), std::vector<Frame>{});
}

// Unlike a project write, writing one device sends its 'b', 'c' and 'd' blocks although nothing
// changed, then restarts it.
TEST_F(DeviceCommandsTest, WriteDeviceSendsEveryBlockAndRestarts) {
    ReadProjectAndForget();
    doc.SetActiveDevice(1);
    ASSERT_TRUE(commands->WriteDevice(noQuestion));
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'b', 2}, {'c', 2}, {'d', 2}, {'s', 2}}));
    EXPECT_TRUE(AnyPosted("DBG2026"));
    EXPECT_TRUE(AnyPosted("INF2043"));
}

// No earlier read is done here. With the cable on device 2 the records still come in address
// order, matched to the simulated devices by DeviceId, and the target becomes the connected
// device.
TEST_F(DeviceCommandsTest, CableOnTheMiddleDeviceReadsAllThreeInAddressOrder) {
    bus.SetConnected(2);
    ASSERT_TRUE(commands->ReadProject());
    ASSERT_EQ(doc.deviceCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(doc.device(i).cfg.deviceInfo.DeviceId, Dev(i + 1).data.cfg.deviceInfo.DeviceId);
    EXPECT_EQ(ctx.TargetDevAdr, 2);
}

// The simulated device 1 reports address 40 and a count of 40, so ReadBus warns and asks. No
// leaves the bus snapshot empty with ERR2013, and Yes rewrites the device to address 1 of 1 and
// reads it.
TEST_F(DeviceCommandsTest, InvalidAddressIsCorrectedOnlyWhenTheUserAgrees) {
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        SCOPED_TRACE(answer == DialogAnswer::Yes ? "Yes" : "No");
        // Set on each pass so both answers start from the same invalid device.
        Dev(1).data.cfg.deviceConf.cVexoAdr = 40;
        Dev(1).data.cfg.deviceConf.cVexoAnz = 40;
        dialogs = ScriptedDialogs({answer});
        posted.clear();
        const bool ok = commands->ReadBus();
        EXPECT_TRUE(AnyPosted("WRN2021"));
        EXPECT_TRUE(AnyPosted("WRN2022"));
        EXPECT_TRUE(ShownContains("ERR2017 Device address 40 is invalid"));
        if (answer == DialogAnswer::No) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(ShownContains("ERR2013"));
            EXPECT_TRUE(doc.bus().empty());
        } else {
            EXPECT_EQ(Dev(1).data.cfg.deviceConf.cVexoAdr, 1);
            EXPECT_EQ(Dev(1).data.cfg.deviceConf.cVexoAnz, 1);
            ASSERT_EQ(doc.bus().size(), 1u);
        }
    }
}

// A file of 0x40000 bytes of 0xFF has no header, so UpdateFirmware refuses with ERR2037 before any
// frame. The bus snapshot and the device's firmware name stay as read.
TEST_F(DeviceCommandsTest, RefusedFirmwareFileSendsNothingAndKeepsTheSnapshot) {
    ReadProjectAndForget();
    doc.SetActiveDevice(0);
    const FirmwareBytes noHeader(0x40000, 0xFF);
    SystemCatalogue cat;
    EXPECT_FALSE(commands->UpdateFirmware("/fw/BOSC_B400_QDSP_13a01_261201.cde", noHeader, cat));
    EXPECT_TRUE(ShownContains("ERR2037"));
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(doc.bus().size(), 3u);
    EXPECT_EQ(doc.device(0).cfg.deviceInfo.szFirmware, "BOSC_B400_QDSP_12b01");
}

}  // namespace
}  // namespace qx::test
