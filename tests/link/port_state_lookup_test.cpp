// The port-state check of every device command looks up the port in use only; listing every port
// (and saying which came and went) is left to the re-check after a plug event.
#include "link_fixture.h"

namespace qx::test {
namespace {

using PortStateLookup = LinkFixture;

TEST_F(PortStateLookup, EvaluatingTheStateLeavesTheListAlone) {
    UseSim(1, 1);
    int listings = 0;
    link->SetPortLister([&] {
        ++listings;
        return portList;
    });
    portList = {"MEM", "MEM2"};
    link->EvaluatePortState();
    EXPECT_EQ(link->actPortState(), tPrtConnected);
    EXPECT_TRUE(link->PortList().empty());
    EXPECT_FALSE(PostedContains(PostKind::LogLine, "INF2844"));

    link->CheckConnection();  // after a plug event: the whole list
    EXPECT_EQ(link->PortList(), (std::vector<std::string>{"MEM", "MEM2"}));
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF2844 COM Schnittstelle zugefügt >MEM2< "));
    EXPECT_EQ(listings, 2);
}

// Without an injected list the device node of the named port decides, whatever kind of name it is.
TEST_F(PortStateLookup, APortGivenByPathCountsWhenItsDeviceNodeIsThere) {
    UseSim(1, 1);
    link->SetPortLister({});
    const struct {
        const char* path;
        TPortState state;
    } cases[] = {
        {"/dev/qx-no-such-port", tPrtNotExist},
        {"/tmp", tPrtNotExist},        // there, but no device
        {"/dev/null", tPrtConnected},  // a character device: the in-memory wire behind it answers
    };
    for (const auto& c : cases) {
        link->SetPortName(c.path);
        link->EvaluatePortState();
        EXPECT_EQ(link->actPortState(), c.state) << c.path;
    }
}

}  // namespace
}  // namespace qx::test
