// Device commands as one job each: Cancel between blocks, the typed outcome, the target check.
#include "commands/device_command_jobs.h"

#include <gtest/gtest.h>

#include "text_memory.h"
#include "bus_frames.h"
#include "transfers/transfer_fixture.h"

namespace qx::test {
namespace {

// Builds the whole chain over three simulated devices with the cable on device 1. The wire answers
// through Respond, the worker owns the link, and the runner drives the worker. The jobs wrap the
// runner so that each command runs as one job and returns a typed CommandOutcome.
class DeviceCommandJobsTest : public TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        bus.devices().clear();
        sim::AddDefaultDevices(bus, 3);
        sim::InstallTextHandlers(bus);
        bus.SetConnected(1);
        // Each frame on the wire is kept in frames and answered by Respond, so Writes() can list
        // what a command sent.
        wire->SetResponder(RecordingFrames(frames, [this](const Bytes& b) { return Respond(b); }));
        link->EvaluatePortState();
        // The link is moved into the worker here, so its port state has to be evaluated on the
        // line before.
        worker = std::make_unique<LinkWorker>(std::move(link), ctx, post, clock);
        runner = std::make_unique<OperationRunner>(*worker, progress, frontEnd, dialogs);
        jobs = std::make_unique<DeviceCommandJobs>(DeviceCommandJobs::Seams{*runner, ctx, dialogs, post});
        // The tests look for English message texts, such as "2 of 3 blocks written".
        ctx.lang = Lang::En;
    }
    // Released in reverse order of creation, because the jobs refer to the runner and the runner
    // refers to the worker.
    void TearDown() override {
        jobs.reset();
        runner.reset();
        worker.reset();
    }

    CommandOutcome Do(const DeviceCommandJobs::Body& body) { return jobs->Run(doc, body); }
    std::vector<Frame> Writes() const { return BlockWrites(frames); }
    // Reads all three devices so the document's bus snapshot matches them. It then drops the
    // frames, the seen list and the dialogs of that read, so each test checks only its own
    // command.
    void ReadProjectAndForget() {
        ASSERT_EQ(Do([](DeviceCommands& c) { return c.ReadProject(); }).kind, OutcomeKind::Done);
        frames.clear();
        seen.clear();
        dialogs.shown.clear();
    }
    // Edits a copy of the document's record and stores it back. The record then differs from the
    // bus snapshot, so a project write counts the touched block as changed.
    void Change(int index, const std::function<void(TDeviceData&)>& edit) {
        auto d = std::make_unique<TDeviceData>(doc.device(index));
        edit(*d);
        doc.StoreIfChanged(index, *d);
    }

    InlineExecutor frontEnd;
    std::unique_ptr<LinkWorker> worker;
    std::unique_ptr<OperationRunner> runner;
    std::unique_ptr<DeviceCommandJobs> jobs;
    ProjectDocument doc;
    std::vector<Frame> frames;
    // Neither a dry run nor the question before sending; WriteOptions{} asks first.
    const WriteOptions noQuestion{false, false};
};

// Three changes give three blocks. Device 1's name is a configuration change ('b', which also
// needs a restart), and the LzArr changes of devices 2 and 3 each send a 'd' block.
TEST_F(DeviceCommandJobsTest, CancelBetweenBlocksStopsTheWriteAndSaysWhatWasDone) {
    ReadProjectAndForget();
    Change(0, [](TDeviceData& d) { d.cfg.deviceConf.szDeviceName = "Pforte"; });
    Change(1, [](TDeviceData& d) { d.LzArr[3] = tLzRuhe; });
    Change(2, [](TDeviceData& d) { d.LzArr[4] = tLzRuhe; });
    // Cancel is pressed while device 2's block is on its way: that block ends, nothing follows.
    CancelAt('d', 1);
    const CommandOutcome o = Do([this](DeviceCommands& c) { return c.WriteProject(noQuestion); });
    // Cancelling keeps the finished blocks, skips device 3 and drops the restart of device 1, and
    // the summary reports both.
    EXPECT_EQ(o.kind, OutcomeKind::Cancelled);
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'b', 1}, {'d', 2}})) << "no third block, no restart";
    EXPECT_NE(o.summary.find("2 of 3 blocks written"), std::string::npos) << o.summary;
    EXPECT_NE(o.summary.find("not restarted: device 1"), std::string::npos) << o.summary;
    // The project's snapshot of the bus says what the devices now hold: the next write sends the rest.
    EXPECT_EQ(doc.bus()[1]->LzArr[3], tLzRuhe);
    // Device 3's change never left, so its snapshot still holds the old value.
    EXPECT_NE(doc.bus()[2]->LzArr[4], tLzRuhe);
    frames.clear();
    cancelAt.clear();
    // With Cancel no longer scripted, only device 3's block is left to send, and no restart frame
    // is expected for device 1.
    EXPECT_EQ(Do([this](DeviceCommands& c) { return c.WriteProject(noQuestion); }).kind, OutcomeKind::Done);
    EXPECT_EQ(Writes(), (std::vector<Frame>{{'d', 3}}));
}

// One command per case. A Done outcome carries no messages, a warning outcome carries a message
// starting with the named code, and a failure carries at least one message.
TEST_F(DeviceCommandJobsTest, OutcomeFollowsWhatTheCommandMet) {
    ReadProjectAndForget();
    TDeviceData cut = doc.device(0);
    TFatDataType row;
    row.sLinie = "100";
    row.sMelder = "1";
    // A 120-character alarm text, which the "text cut" case expects to be shortened with an ERR001
    // warning while all texts are still written.
    row.AlText1 = std::string(120, 'X');
    cut.FatTexte = {row};
    struct Case {
        const char* name;
        DeviceCommandJobs::Body body;
        OutcomeKind kind;
        const char* code;  // a message the outcome carries
    };
    const Case cases[] = {
        {"clean read", [](DeviceCommands& c) { return c.ReadDeviceConfig(); }, OutcomeKind::Done, nullptr},
        {"text cut, every text written",
         [&](DeviceCommands&) { return runner->WriteTexte(cut, 1); }, OutcomeKind::DoneWithWarnings, "ERR001"},
        {"no device at the address",
         [](DeviceCommands& c) { return c.ReadBlock(DeviceBlock::Lz); }, OutcomeKind::Failed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving device 1's record to address 9, where the bus has no device, makes the block read
        // fail. The failed case comes last because this change stays in the document.
        if (c.kind == OutcomeKind::Failed) Change(0, [](TDeviceData& d) { d.cfg.deviceConf.cVexoAdr = 9; });
        const CommandOutcome o = Do(c.body);
        std::string said;
        // The messages are joined only to show them when the kind check fails.
        for (const OutcomeMessage& m : o.messages) said += m.text + "\n";
        EXPECT_EQ(o.kind, c.kind) << said;
        if (c.code) {
            // rfind at position 0 checks that a message starts with the code.
            const bool carried = std::any_of(o.messages.begin(), o.messages.end(),
                                             [&](const OutcomeMessage& m) { return m.text.rfind(c.code, 0) == 0; });
            EXPECT_TRUE(carried);
        } else if (c.kind == OutcomeKind::Done) {
            EXPECT_TRUE(o.messages.empty());
        }
        if (c.kind == OutcomeKind::Failed) {
            EXPECT_FALSE(o.messages.empty()) << "a failure says why";
        }
    }
}

// Writing device 3's record while address 0 reaches the device on the cable must ask first. No
// sends nothing and marks the outcome declined, and Yes sends the block.
TEST_F(DeviceCommandJobsTest, ARecordWrittenToAnotherAddressAsksFirst) {
    ReadProjectAndForget();
    // Address 0 reaches the device on the cable (1) while device 3's record is selected.
    doc.SetActiveDevice(2);
    ctx.UseAddress0 = true;
    for (const DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        SCOPED_TRACE(answer == DialogAnswer::Yes ? "Yes" : "No");
        // A fresh script for each answer and cleared frames keep the two runs apart.
        dialogs = ScriptedDialogs({answer});
        frames.clear();
        const CommandOutcome o = Do([](DeviceCommands& c) { return c.WriteBlock(DeviceBlock::Lz); });
        ASSERT_FALSE(dialogs.shown.empty());
        const std::string& q = dialogs.shown.front().text;
        EXPECT_NE(q.find("WRN2072"), std::string::npos) << q;
        EXPECT_NE(q.find("address 3"), std::string::npos) << q;
        EXPECT_NE(q.find("address 1"), std::string::npos) << q;
        EXPECT_EQ(Writes().empty(), answer == DialogAnswer::No);
        EXPECT_EQ(o.declined, answer == DialogAnswer::No);
    }
}

}  // namespace
}  // namespace qx::test
