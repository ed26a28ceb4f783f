// Connection, device information and port state against the simulated bus on an in-memory wire.
#include "link_fixture.h"

namespace qx::test {
namespace {

using ConnectionTest = LinkFixture;

TEST_F(ConnectionTest, MakeConnectionReportsAddressAndBusSize) {
    // The bus is set up to report three devices, which the DevicesOnBus check below expects.
    UseSim(3, 2);
    ctx.TargetDevAdr = 2;
    RecordingProgress pgb;
    // On success the address and bus size from the connect answer land in the context, and the
    // test checks the progress label, both log lines and the DeviceConnected event, with no dialog
    // shown.
    EXPECT_EQ(link->MakeConnection(&pgb, true), CmdAck);
    EXPECT_EQ(ctx.ConnectedDevAdr, 2);
    EXPECT_EQ(ctx.DevicesOnBus, 3);
    EXPECT_EQ(ctx.BusInfoExtra, 0);
    EXPECT_EQ(pgb.label(), "Establishing connection");
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF9002 COM Connected to device 2  Number of devices on bus: 3"));
    EXPECT_TRUE(EventPosted({WindowEventKind::DeviceConnected, 2}));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF9001 COM Establishing connection to device 2"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ConnectionTest, MakeConnectionWithoutDeviceGivesUpAfterTenAttempts) {
    RecordingProgress pgb;
    // Nothing answers on the wire, so every attempt times out; position 9 is the last of ten
    // attempts counted from zero, and the timeout is shown as an error for device 0.
    EXPECT_EQ(link->MakeConnection(&pgb, true), CmdTimeout);
    EXPECT_EQ(pgb.position(), 9);
    EXPECT_TRUE(ShownContains("ERR9123 COM Device 0  Establishing connection"));
}

TEST_F(ConnectionTest, MakeConnectionStopsOnCancel) {
    RecordingProgress pgb;
    // Cancel is already requested and the progress is also set in the context, so the attempt loop
    // stops before the position ever advances.
    pgb.UserCancel = true;
    ctx.progress = &pgb;
    EXPECT_EQ(link->MakeConnection(&pgb, true), CmdUserCancel);
    EXPECT_EQ(pgb.position(), 0);
}

TEST_F(ConnectionTest, MakeConnectionOnMissingPort) {
    // An empty port list makes EvaluatePortState report tPrtNotExist, and MakeConnection then
    // fails with CmdPortNotExist even without a progress object.
    portList.clear();
    link->EvaluatePortState();
    EXPECT_EQ(link->actPortState(), tPrtNotExist);
    EXPECT_EQ(link->MakeConnection(nullptr, true), CmdPortNotExist);
}

TEST_F(ConnectionTest, ReadDeviceInfoOfEachBusDevice) {
    UseSim(3, 1);
    // Device 3 gets its own identity and minimum version, so the loop can tell its answer apart
    // from the simulator's default identity read at address 0.
    bus.Find(3)->data.cfg.deviceInfo.DeviceId = "QX-THIRD-003";
    bus.Find(3)->minVersion = "2.4.17";
    for (int adr : {0, 3}) {
        TDevCfg cfg;
        RecordingProgress pgb;
        ASSERT_TRUE(link->ReadDeviceInfo(cfg, adr, &pgb)) << adr;
        const auto& i = cfg.deviceInfo;
        EXPECT_EQ(i.szFirmware, "BOSC_B400_QDSP_12b01");
        EXPECT_EQ(i.Build, "211126.0000");
        EXPECT_EQ(i.Checksum, "3F2A");
        EXPECT_EQ(i.DeviceId, adr == 3 ? "QX-THIRD-003" : "QX0000000001");
        // minQuelixRel is the number after the last dot of the version: 2.4.17 gives 17, and 0.1.0
        // gives 0.
        EXPECT_EQ(i.minQuelixVer, adr == 3 ? "2.4.17" : "0.1.0");
        EXPECT_EQ(i.minQuelixRel, adr == 3 ? 17 : 0);
        EXPECT_EQ(pgb.label(), "INF9036 Device " + std::to_string(adr) + " Reading device information");
        EXPECT_TRUE(link->deviceConnected());
    }
    // The debug line names device 3, the last address read in the loop.
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "D DBG1001 COM Device 3  Current firmware >BOSC_B400_QDSP_12b01<"));
}

TEST_F(ConnectionTest, ReadDeviceInfoOfAbsentDeviceFailsQuietly) {
    UseSim(1, 1);
    TDevCfg cfg;
    // Address 9 is not on the bus: the read fails, clears deviceConnected and shows no dialog.
    EXPECT_FALSE(link->ReadDeviceInfo(cfg, 9, nullptr));
    EXPECT_FALSE(link->deviceConnected());
    EXPECT_TRUE(dialogs.shown.empty());
    // Four sends without an answer are an absent device, not a disturbed line: no WRN9020 (a flash reads
    // the identity of a device that may sit in its boot loader).
    EXPECT_FALSE(PostedContains(PostKind::LogLine, "WRN9020"));
}

// An answer that is no device information leaves the record alone and fails with its message.
TEST_F(ConnectionTest, ReadDeviceInfoRefusesWhatIsNoInformation) {
    UseSim(1, 1);
    // reply puts the ACK the device sends before its answer in front of the given frame.
    const auto reply = [](const Bytes& frame) {
        Bytes r{kAck};
        r.insert(r.end(), frame.begin(), frame.end());
        return r;
    };
    // A 30-byte answer that starts with PRO but is blank everywhere else.
    Bytes blank(30, ' ');
    std::copy_n("PRO", 3, blank.begin());
    struct Case {
        const char* what;
        Bytes answer;  // the device's reply to 'A'
        const char* shown;
    };
    // The first case answers 'A' with a connect frame, which is not taken for device information;
    // the second has a blank identity and counts as a data error.
    const Case cases[] = {
        {"late connect answer", reply(BuildCmdFrameByte('@', 1, 1)), "ERR9123 COM Device 0  READ_DevInfo DataOK"},
        {"blank identity", reply(BuildFrame('A', 1, blank)), "ERR9126 COM Device 0  READ_DevInfo DataOK Data error"},
    };
    for (const auto& c : cases) {
        dialogs.shown.clear();
        // Index 2 of a command frame is the command byte (STX, LEN, command), so only 'A' requests
        // get the scripted answer and everything else, such as the connect, goes to the simulated
        // bus.
        wire->SetResponder([&](const Bytes& w) { return w.size() > 2 && w[2] == 'A' ? c.answer : bus.Feed(w); });
        TDevCfg cfg;
        // The preset firmware shows that a failed read leaves the record untouched.
        cfg.deviceInfo.szFirmware = "KEEP";
        EXPECT_FALSE(link->ReadDeviceInfo(cfg, 1, nullptr)) << c.what;
        EXPECT_EQ(cfg.deviceInfo.szFirmware, "KEEP") << c.what;
        EXPECT_TRUE(ShownContains(c.shown)) << c.what;
    }
}

// The plausibility of the configuration fields is the text write's question, not the read's: a
// device whose answer lacks "PRO" still tells its identity (a flash checks it against the file).
TEST_F(ConnectionTest, ReadDeviceInfoTakesTheIdentityOfAnAnswerWithoutPro) {
    UseSim(1, 1);
    Bytes noPro = sim::DeviceInfoData(*bus.Find(1));
    // Overwriting the first four data bytes removes the PRO marker while the identity further on
    // stays readable.
    std::copy_n("FW: ", 4, noPro.begin());
    const Bytes answer = [&] {
        Bytes r{kAck};
        const Bytes f = BuildFrame('A', 1, noPro);
        r.insert(r.end(), f.begin(), f.end());
        return r;
    }();
    wire->SetResponder([&](const Bytes& w) { return w.size() > 2 && w[2] == 'A' ? answer : bus.Feed(w); });
    TDevCfg cfg;
    ASSERT_TRUE(link->ReadDeviceInfo(cfg, 1, nullptr));
    EXPECT_EQ(cfg.deviceInfo.szFirmware, bus.Find(1)->data.cfg.deviceInfo.szFirmware);
    // The read itself shows nothing; the warning checked below appears only once deviceInfoOK is
    // asked about the kept answer.
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(link->deviceInfoOK(link->LastDeviceInfoAnswer()));
    EXPECT_TRUE(ShownContains("ERR9043 WARNING Device configuration fields are corrupted!"));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR9130 COM Configuration data is corrupted"));
}

TEST_F(ConnectionTest, ProgramVersionCheck) {
    UseSim(1, 1);
    // The device asks for 9.9.99 while the program reports 1.2.3: ReadDeviceBuildInfo still
    // returns the build stamp and also shows a version warning.
    bus.Find(1)->minVersion = "9.9.99";
    link->SetProgramVersion("1.2.3");
    str80 build;
    EXPECT_TRUE(link->ReadDeviceBuildInfo(build));
    EXPECT_EQ(build, "211126.0000");
    EXPECT_TRUE(ShownContains("WRN9080 Incorrect QuelixPro version\r\nDevice requires version: 9.9.99"));
}

TEST_F(ConnectionTest, PortStateTable) {
    UseSim(1, 1);
    struct Step {
        const char* what;
        std::vector<std::string> ports;
        bool deviceAnswers;
        TPortState state;
    };
    const Step steps[] = {
        {"not listed", {}, true, tPrtNotExist},
        {"listed, device answers", {"MEM"}, true, tPrtConnected},
        {"adapter removed", {}, true, tPrtUnknown},  // lost, then the port component is re-created
        {"back, nobody answers", {"MEM", "MEM2"}, false, tPrtExist},
        {"device answers again", {"MEM"}, true, tPrtConnected},
    };
    // Each step sets the visible ports and whether the bus answers, then runs one CheckConnection;
    // each expected state depends on the step before it, so the table order matters.
    for (const auto& s : steps) {
        portList = s.ports;
        wire->SetResponder([this, s](const Bytes& b) { return s.deviceAnswers ? bus.Feed(b) : Bytes{}; });
        link->CheckConnection();
        EXPECT_EQ(link->actPortState(), s.state) << s.what;
    }
    // Across the whole table the connection was lost, the removal of MEM logged, the connected
    // state posted, and MEM2 logged as added and then removed.
    EXPECT_TRUE(EventPosted({WindowEventKind::ConnectionLost}));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "E ERR9003 Interface MEM has been removed MEM"));
    EXPECT_TRUE(EventPosted({WindowEventKind::PortState, tPrtConnected}));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF2844 COM Schnittstelle zugefügt >MEM2< "));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF2842 COM Schnittstelle entfernt >MEM2< "));
    EXPECT_EQ(portsCreated, 3);  // start, SetPortName, after the loss
}

TEST_F(ConnectionTest, RebootMakesTheNextConnectionTestFailOnce) {
    UseSim(2, 1);
    link->EvaluatePortState();
    ASSERT_EQ(link->actPortState(), tPrtConnected);
    EXPECT_TRUE(link->WriteRebootDevice(2, nullptr));
    EXPECT_EQ(bus.Find(2)->reboots, 1);
    // After the reboot the next evaluation finds the port but no answering device; the one after
    // that finds the device connected again.
    link->EvaluatePortState();
    EXPECT_EQ(link->actPortState(), tPrtExist);
    link->EvaluatePortState();
    EXPECT_EQ(link->actPortState(), tPrtConnected);
}

TEST_F(ConnectionTest, ContrastToStandard) {
    UseSim(2, 1);
    // Resetting the contrast sends one reset to device 2, closes the port afterwards and writes a
    // transfer-log line.
    link->DisplayContrastStandard(2);
    EXPECT_EQ(bus.Find(2)->contrastResets, 1);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_TRUE(log->Contains("COM2002 Gerät 2 Setze Display Kontrast auf Standard Wert"));
}

TEST_F(ConnectionTest, RecheckTimerRunsSevenTicksAfterAPlugEvent) {
    // The arrival starts the recheck timer; a removal that comes while it runs is not logged.
    link->OnUsbArrived("FT232R USB UART");
    link->OnUsbRemoved("ignored while running");
    EXPECT_TRUE(link->TimerRunning());
    // Advancing ten seconds and polling once drains the timer: seven CheckConnection events and a
    // trace line with interval 1000 and repeat count 6.
    clock.Advance(10'000);
    link->PollTimer();
    EXPECT_FALSE(link->TimerRunning());
    EXPECT_EQ(Events(), std::vector<WindowEvent>(7, {WindowEventKind::CheckConnection}));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "T TRC2802 USB Neues USB Geraet gefunden >FT232R USB UART< "));
    EXPECT_FALSE(PostedContains(PostKind::LogLine, "ignored while running"));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "T TRC2803 COM execute Timer tm_ComPortTimer Interval 1000   RepCount 6"));
}

TEST_F(ConnectionTest, StreamsStartAndStop) {
    UseSim(1, 1);
    // Trace streaming switches both the port and the simulated line to MaxFlashSpeed; TraceStop
    // ends the stream, closes the port and sets it back to 19200.
    link->MaxFlashSpeed = "115200";
    ASSERT_TRUE(link->TraceStart(1));
    EXPECT_EQ(bus.stream(), sim::StreamKind::Trace);
    EXPECT_EQ(port->BaudRate(), 115200);
    EXPECT_EQ(bus.lineRate(), 115200);
    link->TraceStop();
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(port->BaudRate(), 19200);
    // Debug streaming starts and stops the same way and writes its own transfer-log line.
    ASSERT_TRUE(link->DebugStart(false, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bus.stream(), sim::StreamKind::Debug);
    EXPECT_TRUE(log->Contains("==> COM4018 DEBUG started "));
    link->DebugStop();
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
}

TEST_F(ConnectionTest, TraceStartAsksWhenTheSpeedIsRefused) {
    UseSim(1, 1);
    // The port refuses 115200, so even with the dialog answered Yes TraceStart fails and the bus
    // never enters a stream.
    refusedRates = {115200};
    link->SetPortName("MEM");
    dialogs = ScriptedDialogs({DialogAnswer::Yes});
    EXPECT_FALSE(link->TraceStart(1));
    EXPECT_TRUE(ShownContains("WRN9077 WARNING\r\nCOM Interface MEM do not support 115200 baud"));
    EXPECT_EQ(bus.stream(), sim::StreamKind::None);
}

}  // namespace
}  // namespace qx::test
