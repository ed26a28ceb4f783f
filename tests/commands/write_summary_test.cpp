// The line a project write ends with: what went to which device, or that nothing had to.
#include <gtest/gtest.h>

#include "commands/write_summary.h"

namespace qx::test {
namespace {

// Device 1 has two blocks and the restart flag, device 3 one block without it. The plan with only
// projectInfo names the project information, and an empty plan says nothing was sent, under its
// own code INF2092.
TEST(WriteSummary, TheLineNamesEveryDeviceWithItsBlocksOrSaysNothingWasSent) {
    ProjectWritePlan config;
    config.devices.push_back({1, "FAT", "", true, {{DeviceBlock::Config, {}}, {DeviceBlock::Lz, {}}}});
    config.devices.push_back({3, "QPF", "", false, {{DeviceBlock::Bereiche, {}}}});
    ProjectWritePlan info;
    info.projectInfo = true;
    const struct {
        const ProjectWritePlan* plan;
        Lang lang;
        std::string line;
    } cases[] = {
        {&config, Lang::En, "I INF2091 Project written: device 1 (FAT): " + std::string(BlockName(DeviceBlock::Config, Lang::En)) +
                                ", " + BlockName(DeviceBlock::Lz, Lang::En) + ", restarted; device 3 (QPF): " +
                                BlockName(DeviceBlock::Bereiche, Lang::En)},
        {&info, Lang::De, "I INF2091 Projekt geschrieben: Projekt Informationen"},
        {nullptr, Lang::De, "I INF2092 Projekt geschrieben: die Geräte hatten bereits diese Konfiguration, nichts gesendet"},
    };
    // Each line is compared whole, so the separators and the order of blocks count.
    for (const auto& c : cases) EXPECT_EQ(WrittenLine(c.plan ? *c.plan : ProjectWritePlan{}, c.lang), c.line);
}

}  // namespace
}  // namespace qx::test
