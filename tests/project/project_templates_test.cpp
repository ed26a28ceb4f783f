// The templates a new project starts from are projects the file keeps whole.
#include <gtest/gtest.h>

#include "model/project_templates.h"
#include "model/record_json.h"
#include "project_test_support.h"

namespace qx::test {
namespace {

// Takes over what the file does not hold: the loader derives it from the firmware text or sets its own.
void TakeUnstored(TDeviceData& loaded, const TDeviceData& built) {
    auto& i = loaded.cfg.deviceInfo;
    const auto& b = built.cfg.deviceInfo;
    i.ShortDevice = b.ShortDevice, i.devOpt = b.devOpt, i.devVer = b.devVer, i.szDevRel = b.szDevRel;
    loaded.cfg.msgConf.MaxMsg = built.cfg.msgConf.MaxMsg;
    loaded.cfgZelvarQ.zelvarQVer = built.cfgZelvarQ.zelvarQVer;
}

TEST(ProjectTemplates, EachTemplateSavesAndLoadsBackEqual) {
    ScratchDir dir;
    for (const ProjectTemplateInfo& t : ProjectTemplates()) {
        const ProjectState built = BuildTemplate(t.kind, NewDeviceNames{});
        ASSERT_FALSE(built.devices.empty()) << t.name;
        const std::string path = dir.File(t.fileName);
        std::string error;
        ASSERT_TRUE(SaveProjectFile(built, path, FixedWriterInfo(), &error)) << t.name << ": " << error;

        Collecting c;
        ProjectState loaded;
        ASSERT_EQ(LoadProjectFile(loaded, path, c.ctx).status, LoadStatus::Ok) << t.name;
        EXPECT_TRUE(c.lines.empty()) << t.name << ": " << c.lines.front();
        EXPECT_EQ(loaded.project.Prj_Name, built.project.Prj_Name) << t.name;
        ASSERT_EQ(loaded.devices.size(), built.devices.size()) << t.name;
        for (std::size_t i = 0; i < built.devices.size(); ++i) {
            TakeUnstored(*loaded.devices[i], *built.devices[i]);
            EXPECT_EQ(ToJson(*loaded.devices[i], JsonSecrets::Reveal), ToJson(*built.devices[i], JsonSecrets::Reveal))
                << t.name << " device " << i;
            EXPECT_TRUE(*loaded.devices[i] == *built.devices[i]) << t.name << " device " << i;
        }
    }
}

}  // namespace
}  // namespace qx::test
