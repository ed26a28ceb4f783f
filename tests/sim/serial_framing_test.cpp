// Character framing reaches the line: checked through the pseudo-terminal's master, which reports the
// termios of its slave. A pseudo-terminal keeps the stop bits and the odd flag but forces 8 bits
// without parity, so only those two are seen here.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "link/posix_serial_port.h"
#include "monitor/espa_monitor_settings.h"

namespace qx {
namespace {

class Pty {
public:
    Pty() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) slave_ = ::ptsname(master_);
    }
    ~Pty() {
        if (master_ >= 0) ::close(master_);
    }
    const std::string& slave() const { return slave_; }
    tcflag_t cflag() const {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 ? t.c_cflag : 0;
    }

private:
    int master_ = -1;
    std::string slave_;
};

TEST(SerialFraming, SettingsBecomeTheLinesCharacterFrame) {
    struct Case {
        const char *databits, *parity, *stopbits;
        tcflag_t kept;
    } cases[] = {
        {"8", "None", "1", 0},
        {"7", "Even", "2", CSTOPB},
        {"7", "Odd", "1", PARODD},
        {"8", "Odd", "2", PARODD | CSTOPB},
    };
    for (const Case& c : cases) {
        Pty pty;
        ASSERT_FALSE(pty.slave().empty());
        EspaMonitorSettings s;
        s.databits = c.databits, s.parity = c.parity, s.stopbits = c.stopbits;
        const auto framing = s.Framing();
        ASSERT_TRUE(framing) << c.databits << c.parity << c.stopbits;
        PosixSerialPort port(pty.slave());
        ASSERT_TRUE(port.SetFraming(*framing));
        ASSERT_TRUE(port.Open().ok());
        EXPECT_EQ(pty.cflag() & (PARODD | CSTOPB), c.kept) << c.databits << c.parity << c.stopbits;
        // Changed while open, and back to the link's 8N1.
        ASSERT_TRUE(port.SetFraming(LineFraming{}));
        EXPECT_EQ(pty.cflag() & (PARODD | CSTOPB), tcflag_t(0));
    }
}

TEST(SerialFraming, SettingsOutsideTheListAreRefused) {
    const char* bad[][3] = {{"9", "None", "1"}, {"8", "Mark", "1"}, {"8", "None", "1.5"}, {"", "", ""}};
    for (const auto& b : bad) {
        EspaMonitorSettings s;
        s.databits = b[0], s.parity = b[1], s.stopbits = b[2];
        EXPECT_FALSE(s.Framing()) << b[0] << b[1] << b[2];
    }
    PosixSerialPort port("/dev/null");
    EXPECT_FALSE(port.SetFraming(LineFraming{6, 'N', 1}));
    EXPECT_FALSE(port.SetFraming(LineFraming{8, 'M', 1}));
}

}  // namespace
}  // namespace qx
