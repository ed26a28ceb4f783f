// The clock window against a simulated device on a pseudo-terminal.
#include "trace/rtc_clock_window.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "link_window_fixture.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

// Drives RtcClockWindow through its buttons against the simulated device that LinkWindowTest
// provides, and checks what the window shows, what it logs and how it relabels. Seams hands the
// window the fixture's runner, dialogs and post sink, so the fixture can read the window's
// messages and log lines. Press clicks a button by object name and waits on the finished signal,
// then returns the flag that signal carries. LogLines drains the post sink, so each call sees only
// the lines posted since the last one. The clock offset in logStore shifts the time the simulated
// device reports, so each read or set is checked against the PC clock.
class RtcClockWindowTest : public LinkWindowTest {
protected:
    // The window gets post by address, which is how LogLines can later read what the window
    // posted.
    RtcClockWindow::Seams Seams() { return {*runner, dialogs, &post}; }
    static QPushButton* Button(RtcClockWindow& w, const char* name) {
        // Finds the button by object name, so kRead and kSet must match the names the window gives
        // its buttons.
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // As the user does it: the button, then the window's answer once the job has ended.
    static bool Press(RtcClockWindow& w, const char* button) {
        // The spy is in place before the click, so a finished signal sent during the click itself
        // is still caught; the isEmpty test below covers that case.
        QSignalSpy finished(&w, &RtcClockWindow::finished);
        QTest::mouseClick(Button(w, button), Qt::LeftButton);
        // Waits up to 20 s, and a timeout also returns false, so a caller cannot tell a job that
        // never ended from one that failed.
        if (finished.isEmpty() && !finished.wait(20000)) return false;
        // First emission, first argument: the job's success flag.
        return finished.first().first().toBool();
    }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        // TakeAll empties the sink, so posts of other kinds are dropped here too, and a second
        // call returns only newer lines.
        for (const Posted& p : post.TakeAll())
            if (p.kind == PostKind::LogLine) lines.push_back(p.text);
        return lines;
    }
};

constexpr const char* kOldBuild = "Mar  1 2021 10:00:00";  // keeps its clock in BCD
constexpr const char* kNewBuild = "Dec  1 2022 10:00:00";
constexpr const char* kRead = "bbtn_RtcRead";
constexpr const char* kSet = "bbtn_SetTime";

TEST_F(RtcClockWindowTest, ReadShowsTheDeviceTimeInItsFormat) {
    struct Case {
        const char* build;
        bool oldNotice;
    };
    // Each build gets its own window, built after the offset is set, so the read sees the shifted
    // clock from the start.
    for (const Case& c : {Case{kNewBuild, false}, Case{kOldBuild, true}}) {
        Dev().buildText = c.build;
        logStore->clockOffsetS[1] = -2 * 86400 - 3 * 3600;  // two days and three hours behind
        RtcClockWindow w(Seams(), Lang::En);
        w.show();
        // Before any read the field shows the placeholder and no old-format notice.
        EXPECT_EQ(w.deviceTime(), QStringLiteral("not read"));
        EXPECT_FALSE(w.oldFormatShown());
        ASSERT_TRUE(Press(w, kRead)) << c.build;
        // Both formats show the same digits: the old one shows its BCD bytes in hex.
        const QDateTime expected = QDateTime::currentDateTime().addSecs(logStore->clockOffsetS[1]);
        // Only date and hour are compared, because the read and the computation of expected happen
        // a moment apart and minutes and seconds may have moved on.
        EXPECT_TRUE(w.deviceTime().startsWith(expected.toString(QStringLiteral("dd.MM.yyyy   HH:")))) 
            << c.build << ": " << w.deviceTime().toStdString();
        // The notice shows only for the older build, and only once a read has told the window
        // which format the device uses.
        EXPECT_EQ(w.oldFormatShown(), c.oldNotice) << c.build;
        if (c.oldNotice) SaveScreenshot(w, QStringLiteral("rtc_clock_window_old_format"));
    }
}

TEST_F(RtcClockWindowTest, SetTakesThePcTimeSaysSoAndTheWindowRelabels) {
    // The older build, so the set writes the old format and the notice must be showing afterwards
    // even without a read.
    Dev().buildText = kOldBuild;
    // 5000 s ahead: a set that did nothing would leave the offset far outside the one-second
    // margin checked below.
    logStore->clockOffsetS[1] = 5000;
    RtcClockWindow w(Seams(), Lang::En);
    w.show();
    ASSERT_TRUE(Press(w, kSet));
    // One second of margin covers the time between the set and this check.
    EXPECT_LE(std::abs(logStore->clockOffsetS[1]), 1) << "the device now runs with the PC";
    EXPECT_TRUE(w.oldFormatShown());
    EXPECT_TRUE(w.pcTime().startsWith(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy   "))));
    // The user sees that it happened, and the log keeps it.
    EXPECT_TRUE(w.status().startsWith(QStringLiteral("INF9276 Device clock set to the PC time: ") +
                                      QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))))
        << w.status().toStdString();
    // Exactly one log line, even though the status shows the same message.
    const std::vector<std::string> lines = LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("INF9276 Device clock set") != std::string::npos; }),
              1);
    SaveScreenshot(w, QStringLiteral("rtc_clock_window_en"));
    // Reads once more so that the German screenshot below shows a filled device time.
    ASSERT_TRUE(Press(w, kRead));

    // Relabel switches the texts in place; the old-format notice stays up, now in German.
    w.Relabel(Lang::De);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("RTC  Uhrzeit "));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lbl_Firmware"))->text(),
              QStringLiteral("ACHTUNG   Altes Uhrzeit Format   Veraltete Firmware vor 26.11.2021  "));
    // Every visible widget, not only the buttons, must carry an accessible name after the relabel.
    for (auto* b : w.findChildren<QWidget*>()) {
        if (b->isVisible()) {
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->objectName().toStdString();
        }
    }
    SaveScreenshot(w, QStringLiteral("rtc_clock_window_de"));
}

// No Dev() setup, so the default build text is used; only the stopped simulator decides this case.
TEST_F(RtcClockWindowTest, ASilentDeviceLeavesTheTimeUnread) {
    RtcClockWindow w(Seams(), Lang::De);
    w.show();
    // Stopped after show, so the window is built against a live link and only the read meets
    // silence.
    sim->Stop();
    EXPECT_FALSE(Press(w, kRead));
    EXPECT_EQ(w.deviceTime(), QStringLiteral("nicht gelesen"));
    // shown holds the texts the dialog presenter received; the last one must be the clock error,
    // in German.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().startsWith(QStringLiteral("ERR9178 Die Geräte-Uhr"))) << shown.back().toStdString();
    // After the failure the read button is enabled again, so the user can try once more.
    EXPECT_TRUE(Button(w, kRead)->isEnabled());
}

// Behind another device operation the read waits and says so: no "busy" refusal, no cable error.
TEST_F(RtcClockWindowTest, ARequestBehindAnotherDeviceOperationWaitsAndThenReads) {
    // The queued job spins until release is set and holds the worker, so the window's read has to
    // wait behind it.
    std::atomic<bool> release{false};
    worker->Post(
        [&release](TransferEnv&, std::stop_token) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        LinkWorker::WhenBusy::Queue);
    RtcClockWindow w(Seams(), Lang::En);
    w.show();
    // The spy is in place before the click, so an early finish would still be seen.
    QSignalSpy finished(&w, &RtcClockWindow::finished);
    QTest::mouseClick(Button(w, kRead), Qt::LeftButton);
    // Checked straight after the click, while the blocking job still holds the worker.
    EXPECT_EQ(w.status(), QStringLiteral("INF9277 Waiting for the running device operation to finish ..."));
    EXPECT_FALSE(Button(w, kRead)->isEnabled());
    EXPECT_FALSE(Button(w, kSet)->isEnabled());
    // One pass of the event loop: while release is false the read must not have finished.
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    release = true;
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.first().first().toBool());
    // The text streamed after the check is only evaluated when the check fails, so front() is
    // never called on an empty list.
    EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
    EXPECT_NE(w.deviceTime(), QStringLiteral("not read"));
    // The waiting notice is cleared once the read has ended.
    EXPECT_TRUE(w.status().isEmpty());
    EXPECT_TRUE(Button(w, kRead)->isEnabled());
}

}  // namespace
}  // namespace qx::ui
