/*
 * Tests the version record: MakeVersionInfo fills its fields from a version string and a
 * yyyy-mm-dd build date, and ProgramVersionInfo does the same from the build's own values.
 */
#include "model/version_info.h"

#include <gtest/gtest.h>

#include "build_info.h"

namespace qx {
namespace {

TEST(VersionInfo, FormatsFromVersionAndBuildDate) {
    struct Case {
        const char* version;
        const char* date;
        const char* numbers;
        const char* dotted;
        const char* compact;
    };
    const Case cases[] = {
        {"1.2.3", "2024-12-31", "1.2.3.0", "31.12.2024", "20241231"},
        {"10.0.7.42", "2026-01-05", "10.0.7.42", "05.01.2026", "20260105"},
        {"", "", "0.0.0.0", "01.01.1970", "19700101"},
        {"x.y", "31.12.2024", "0.0.0.0", "01.01.1970", "19700101"},
        {"2", "2024-13-01", "2.0.0.0", "01.01.1970", "19700101"},
    };
    for (const auto& c : cases) {
        const TLblData d = MakeVersionInfo(c.version, c.date, "QuelixPro");
        EXPECT_EQ(d.LblDateiVersionN, c.numbers) << c.version;
        EXPECT_EQ(d.LblDateiVersion, c.numbers) << c.version;
        EXPECT_EQ(d.LblVersionDate, c.dotted) << c.date;
        EXPECT_EQ(d.VersionDate, c.compact) << c.date;
        EXPECT_EQ(d.LblBeschreibung, "QuelixPro");
    }
}

TEST(VersionInfo, ProgramRecordComesFromTheBuild) {
    const TLblData& d = ProgramVersionInfo();
    EXPECT_EQ(d.LblDateiVersionN.rfind(QX_VERSION, 0), 0u);
    const std::string built = QX_BUILD_DATE;  // yyyy-mm-dd
    // The dashes are dropped, so 2024-12-31 gives 20241231.
    EXPECT_EQ(d.VersionDate, built.substr(0, 4) + built.substr(5, 2) + built.substr(8, 2));
}

}  // namespace
}  // namespace qx
