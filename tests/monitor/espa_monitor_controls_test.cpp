// The monitor's settings file, the ports its dialog offers and the switches that change a running line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include "link/memory_serial_port.h"
#include "monitor/espa_monitor_ports.h"
#include "monitor/espa_monitor_session.h"
#include "monitor/espa_monitor_settings.h"
#include "pty_link.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

// An empty settings file yields the first-run defaults. Save writes the FormEspa and Schnittstelle
// sections, and the values survive a write to disk and a reload unchanged.
TEST(EspaMonitorSettings, FirstRunDefaultsAndARoundTripThroughTheFile) {
    SettingsFile empty;
    const EspaMonitorSettings d = EspaMonitorSettings::Load(empty);
    EXPECT_EQ(std::tie(d.left, d.top, d.width, d.height, d.panelHexHeight, d.panelEspaHeight, d.geraet),
              std::make_tuple(0, 0, 640, 480, 100, 100, 1));
    EXPECT_EQ(d.comPort, "COM1");
    EXPECT_EQ(d.ParameterText(), "2400 None 8 1");

    EspaMonitorSettings s;
    s.left = 12, s.top = 34, s.width = 800, s.height = 600, s.panelHexHeight = 77, s.panelEspaHeight = 88;
    s.geraet = 2, s.comPort = "/dev/ttyUSB3", s.baudrate = "9600", s.databits = "7", s.parity = "Even";
    s.stopbits = "2";
    const fs::path file = fs::temp_directory_path() / ("qx-monitor-settings-" + std::to_string(::getpid()) + ".ini");
    SettingsFile out;
    s.Save(out);
    ASSERT_TRUE(out.Save(file.string()));
    SettingsFile in;
    ASSERT_TRUE(in.Load(file.string()));
    const EspaMonitorSettings r = EspaMonitorSettings::Load(in);
    fs::remove(file);
    EXPECT_EQ(std::tie(r.left, r.top, r.width, r.height, r.panelHexHeight, r.panelEspaHeight, r.geraet),
              std::make_tuple(12, 34, 800, 600, 77, 88, 2));
    EXPECT_EQ(r.comPort, "/dev/ttyUSB3");
    EXPECT_EQ(r.ParameterText(), "9600 Even 7 2");
    EXPECT_TRUE(in.HasKey("FormEspa", "PanelHex.Height"));
    EXPECT_TRUE(in.HasKey("Schnittstelle", "Geraet"));

    // The port dialog saves its section only.
    SettingsFile port;
    // SaveInterface writes only the Interface section, so saving the port dialog cannot overwrite
    // window geometry or the device choice.
    s.SaveInterface(port);
    EXPECT_EQ(port.GetString("Interface", "Parity", ""), "Even");
    EXPECT_FALSE(port.HasKey("FormEspa", "Main.Left"));
    EXPECT_FALSE(port.HasKey("Schnittstelle", "Geraet"));
}

// Only a coordinate strictly greater than the desktop size is reset to 0, and each axis is handled
// on its own: 1921 moves left to 0 while top 50 stays, and 1920 by 1080 is kept.
TEST(EspaMonitorSettings, APositionBeyondTheDesktopStartsAtZero) {
    const struct {
        int left, top, wantLeft, wantTop;
    } cases[] = {{100, 50, 100, 50}, {1921, 50, 0, 50}, {100, 1081, 100, 0}, {1920, 1080, 1920, 1080}};
    for (const auto& c : cases) {
        EspaMonitorSettings s;
        s.left = c.left, s.top = c.top;
        s.FitDesktop(1920, 1080);
        EXPECT_EQ(s.left, c.wantLeft) << c.left;
        EXPECT_EQ(s.top, c.wantTop) << c.top;
    }
}

// KeepListed returns true when it replaced any value and resets only the fields the dialog does
// not offer. Baud 1234 becomes 2400 but keeps Odd 7 2; 9 bits, Mark and 1.5 become 8 None 1 while
// baud 600 stays. Afterwards Framing and EspaMonitorRate accept every case.
TEST(EspaMonitorSettings, ValuesTheDialogDoesNotOfferGoBackToTheirDefaults) {
    const struct {
        const char *baud, *data, *parity, *stop;
        bool changed;
        const char* want;
    } cases[] = {{"57600", "7", "Odd", "2", false, "57600 Odd 7 2"},
                 {"1234", "7", "Odd", "2", true, "2400 Odd 7 2"},
                 {"600", "9", "Mark", "1.5", true, "600 None 8 1"},
                 {"", "", "", "", true, "2400 None 8 1"}};
    for (const auto& c : cases) {
        EspaMonitorSettings s;
        s.baudrate = c.baud, s.databits = c.data, s.parity = c.parity, s.stopbits = c.stop;
        EXPECT_EQ(s.KeepListed(), c.changed) << c.baud;
        EXPECT_EQ(s.ParameterText(), c.want);
        EXPECT_TRUE(s.Framing() && EspaMonitorRate(s.baudrate)) << c.baud;
    }
}

// COMn with n from 1 upward maps to /dev/ttyS(n-1) whatever its case, so com12 gives /dev/ttyS11.
// COM0, a bare COM, a non-digit suffix, COM1234 and any other path are returned unchanged.
TEST(EspaMonitorSettings, OldPortNamesStandForTheOnBoardPorts) {
    const std::pair<const char*, const char*> cases[] = {
        {"COM1", "/dev/ttyS0"}, {"com12", "/dev/ttyS11"}, {"COM0", "COM0"},        {"COM", "COM"},
        {"COMX", "COMX"},       {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"", ""}, {"COM1234", "COM1234"}};
    for (const auto& [name, path] : cases) EXPECT_EQ(EspaMonitorPortPath(name), path) << name;
}

// A current path that links to a pseudo-terminal is added after the listed ports, described by the
// terminal's slave path.
TEST(EspaMonitorPorts, AddsALinkToAPseudoTerminalAndFallsBackWhenNothingIsFound) {
    sim::PtyLink pty;
    const fs::path link = fs::temp_directory_path() / ("qx-monitor-line-" + std::to_string(::getpid()));
    ASSERT_TRUE(pty.LinkAt(link.string(), nullptr));
    const SerialPortInfo usb{"/dev/ttyUSB0", "/dev/serial/by-id/usb-Acme-if00", "Acme", true};

    EspaMonitorPortChoice c = EspaMonitorPorts({usb}, link.string());
    ASSERT_EQ(c.ports.size(), 2u);
    EXPECT_FALSE(c.fallback);
    EXPECT_EQ(c.ports[1].path, link.string());
    EXPECT_EQ(c.ports[1].description, pty.slavePath());
    EXPECT_TRUE(c.ports[1].accessible);

    // A listed port is not added twice, by path or by stable name; a missing or plain file is not a port.
    for (const std::string& current : {usb.path, usb.byIdPath, std::string("/nonexistent/tty"), std::string("/etc/hostname")})
        EXPECT_EQ(EspaMonitorPorts({usb}, current).ports.size(), 1u) << current;

    // With nothing listed and no usable current path, the choice falls back to /dev/ttyS0 and
    // /dev/ttyS1 and is flagged. The link on its own is enough to avoid the fallback.
    c = EspaMonitorPorts({}, "/nonexistent/tty");
    EXPECT_TRUE(c.fallback);
    ASSERT_EQ(c.ports.size(), 2u);
    EXPECT_EQ(c.ports[0].path, "/dev/ttyS0");
    EXPECT_EQ(c.ports[1].path, "/dev/ttyS1");
    EXPECT_FALSE(EspaMonitorPorts({}, link.string()).fallback);
    fs::remove(link);
}

// Returns the first file in LOGESPA with the given extension, or an empty string if there is none;
// directory_iterator throws if the LOGESPA folder itself is missing.
std::string ReadLog(const fs::path& folder, const std::string& ext) {
    for (const auto& e : fs::directory_iterator(folder / "LOGESPA"))
        if (e.path().extension() == "." + ext) {
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }
    return {};
}

// Discards every view line, status and error, for tests that check only the wire and the log
// files.
struct NullSink : EspaMonitorSink {
    void Line(EspaView, const std::string&) override {}
    void Status(int, const std::string&) override {}
    void Error(const std::string&) override {}
};

// The enquiry is injected before Open so it is already waiting when Run starts. startFrameWaitMs 0
// lets Run start without pausing after the start frame.
TEST(EspaMonitorSession, ModeAndLoggingSwitchWhileListening) {
    const fs::path folder = fs::temp_directory_path() / ("qx-monitor-switch-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    FakeClock clock;
    auto wire = std::make_shared<MemoryWire>();
    wire->UseFakeClock(&clock);
    MemorySerialPort port(wire, 0);
    SilentDialogs dialogs(DialogAnswer::Ok);
    NullSink sink;
    EspaMonitorOptions o;
    o.startFrameWaitMs = 0;
    o.logFolder = folder.string();
    EspaMonitorSession session(port, clock, dialogs, Lang::En, sink, o);
    wire->Inject(0, Bytes{'2', 0x05});
    ASSERT_TRUE(session.Open().ok());
    const auto written = [&] {
        const Bytes b = wire->WrittenByA();
        return std::string(b.begin(), b.end());
    };
    // Once the enquiry is answered as ESPA, the line turns modem and unlogged; "AT" is then answered "OK".
    bool switched = false;
    // Runs once the EOT answer appears on the wire. After the switch, the AT bytes are handled in
    // mode 2 with logging off; the 5000 ms bound ends the run if no OK ever arrives.
    session.Run({}, [&] {
        if (!switched && written().ends_with("\x04")) {
            switched = true;
            session.SetMode(2);
            session.SetLogging(false);
            wire->Inject(0, Bytes{'A', 'T', '\r'});
        }
        return written().ends_with("OK\r\n") || clock.NowMs() > 5000;
    });
    EXPECT_TRUE(written().ends_with("AT\r\r\nOK\r\n\x18")) << "echo, answer, then CAN of the stop";
    const std::string hex = ReadLog(folder, "hex");
    EXPECT_NE(hex.find("RX: 32 05"), std::string::npos) << hex;
    // No hex line for the AT bytes shows that SetLogging(false) took effect on the running line.
    EXPECT_EQ(hex.find("RX: 41 54 0D"), std::string::npos) << hex;
    EXPECT_NE(ReadLog(folder, "bin").find("AT\r"), std::string::npos) << "raw modem bytes are logged regardless";
    fs::remove_all(folder);
}

}  // namespace
}  // namespace qx
