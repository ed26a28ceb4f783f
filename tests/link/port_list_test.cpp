/*
 * Checks that port names sort in natural order and that a changed port list starts the link's
 * re-check timer.
 */
#include "link_fixture.h"
#include "link/port_list.h"

namespace qx::test {
namespace {

TEST(PortList, NaturalOrder) {
    std::vector<std::string> names{"/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyACM0", "/dev/ttyUSB02",
                                   "COM10", "COM2", "COM1"};
    SortPortNames(names);
    // Digit runs compare by value, so ttyUSB2 comes before ttyUSB10 and COM2 before COM10; all
    // "/dev" names come before the "COM" ones.
    const std::vector<std::string> expected{"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB02",
                                            "/dev/ttyUSB10", "COM1", "COM2", "COM10"};
    EXPECT_EQ(names, expected);
}

using PortWatchTest = LinkFixture;

TEST_F(PortWatchTest, ListChangeWithoutMonitorStartsTheRecheck) {
    // The first refresh records the list, so the following re-check finds no change and leaves the
    // timer off.
    link->RefreshPortList();
    link->RefreshPortsAndRecheck();
    EXPECT_FALSE(link->TimerRunning());
    portList = {"MEM", "/dev/ttyUSB0"};
    link->RefreshPortsAndRecheck();
    EXPECT_TRUE(link->TimerRunning());
    EXPECT_EQ(link->PortList(), (std::vector<std::string>{"/dev/ttyUSB0", "MEM"}));
}

}  // namespace
}  // namespace qx::test
