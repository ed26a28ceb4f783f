// The clock window against a simulated device on a pseudo-terminal.
#include "trace/rtc_clock_window.h"

#include <QDateTime>
#include <QLabel>

#include "link_window_fixture.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using RtcClockWindowTest = LinkWindowTest;

constexpr const char* kOldBuild = "Mar  1 2021 10:00:00";  // keeps its clock in BCD
constexpr const char* kNewBuild = "Dec  1 2022 10:00:00";

TEST_F(RtcClockWindowTest, ReadShowsTheDeviceTimeInItsFormat) {
    struct Case {
        const char* build;
        bool oldNotice;
    };
    for (const Case& c : {Case{kNewBuild, false}, Case{kOldBuild, true}}) {
        Dev().buildText = c.build;
        logStore->clockOffsetS[1] = -2 * 86400 - 3 * 3600;  // two days and three hours behind
        RtcClockWindow w(*runner, dialogs, Lang::En);
        w.show();
        EXPECT_EQ(w.deviceTime(), QStringLiteral("not read"));
        EXPECT_FALSE(w.oldFormatShown());
        ASSERT_TRUE(w.ReadClock()) << c.build;
        // Both formats show the same digits: the old one shows its BCD bytes in hex.
        const QDateTime expected = QDateTime::currentDateTime().addSecs(logStore->clockOffsetS[1]);
        EXPECT_TRUE(w.deviceTime().startsWith(expected.toString(QStringLiteral("dd.MM.yyyy   HH:")))) 
            << c.build << ": " << w.deviceTime().toStdString();
        EXPECT_EQ(w.oldFormatShown(), c.oldNotice) << c.build;
        if (c.oldNotice) SaveScreenshot(w, QStringLiteral("rtc_clock_window_old_format"));
    }
}

TEST_F(RtcClockWindowTest, SetTakesThePcTimeAndTheWindowRelabels) {
    Dev().buildText = kOldBuild;
    logStore->clockOffsetS[1] = 5000;
    RtcClockWindow w(*runner, dialogs, Lang::En);
    w.show();
    ASSERT_TRUE(w.SetClock());
    EXPECT_LE(std::abs(logStore->clockOffsetS[1]), 1) << "the device now runs with the PC";
    EXPECT_TRUE(w.oldFormatShown());
    EXPECT_TRUE(w.pcTime().startsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy   "))));
    ASSERT_TRUE(w.ReadClock());
    SaveScreenshot(w, QStringLiteral("rtc_clock_window_en"));

    w.Relabel(Lang::De);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("RTC  Uhrzeit "));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbl_Firmware"))->text(),
              QStringLiteral("ACHTUNG   Altes Uhrzeit Format   Veraltete Firmware vor 26.11.2021  "));
    for (auto* b : w.findChildren<QWidget*>()) EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
    SaveScreenshot(w, QStringLiteral("rtc_clock_window_de"));
}

TEST_F(RtcClockWindowTest, ASilentDeviceLeavesTheTimeUnread) {
    RtcClockWindow w(*runner, dialogs, Lang::De);
    sim->Stop();
    EXPECT_FALSE(w.ReadClock());
    EXPECT_EQ(w.deviceTime(), QStringLiteral("nicht gelesen"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().startsWith(QStringLiteral("ERR9178 Die Geräte-Uhr"))) << shown.back().toStdString();
}

}  // namespace
}  // namespace qx::ui
