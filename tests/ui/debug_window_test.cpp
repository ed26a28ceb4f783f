// The debug monitor against a simulated device's debug output.
#include "trace/debug_window.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include "close_ways.h"
#include "link_window_fixture.h"
#include "screenshot.h"
#include "settings/temp_dir.h"
#include "trace/bus_status_view.h"

namespace qx::ui {
namespace {

// Uses the worker, dialogs, answer, shown and host of the base fixture; the temporary folder takes
// the saved debug text.
class DebugWindowTest : public LinkWindowTest {
protected:
    // Runs events until `done` or five seconds have passed.
    template <class Pred>
    static bool Until(Pred done) {
        // 1000 rounds with a 5 ms sleep each give at least five seconds; event processing in each
        // round can make the wait longer.
        for (int i = 0; i < 1000 && !done(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Checked once more after the loop, so a condition met during the last round still counts
        // as success.
        return done();
    }
    test::TempDir dir;
};

TEST_F(DebugWindowTest, ChosenAreasReachTheDeviceAndBusReportsFeedTheStatusView) {
    DebugWindow w(*worker, dialogs, dir.Slash(), Lang::En);
    w.show();
    DebugCheckBoxes b;
    // Only these two areas are chosen; the checks below that no "MSG " lines and no BMZ warnings
    // appear depend on this choice.
    b.BMZ_Info = true;
    b.Vexo_Data = true;
    w.SetBoxes(b);
    ASSERT_TRUE(w.Start());
    EXPECT_FALSE(w.Start()) << "one session at a time";
    // At least 20 lines before stopping, so the count check below has device lines to compare.
    ASSERT_TRUE(Until([&] { return w.lineCount() >= 20; }));
    ASSERT_NE(w.busView(), nullptr);
    EXPECT_TRUE(Until([&] { return w.busView()->table().model()->rowCount() > 0; }));
    w.Stop();
    // Stop ends the session asynchronously; the text is read only after running() turns false, so
    // the end line is already in it.
    ASSERT_TRUE(Until([&] { return !w.running(); }));
    const QString text = w.text();
    EXPECT_TRUE(text.contains(QStringLiteral("BMZ  I Poll ok")));
    EXPECT_FALSE(text.contains(QStringLiteral("MSG "))) << "only the chosen areas";
    EXPECT_FALSE(text.contains(QStringLiteral("BMZ  W"))) << "only the chosen levels";
    EXPECT_TRUE(text.contains(QStringLiteral("DEBUG End")));
    // The count is the device's lines: the bus report errors and the end line are the program's own.
    const QStringList all = text.split(QLatin1Char('\n'));
    // A device line starts with a time such as "12:00:01.250" and a space; the end line has the
    // same prefix but is the program's own, so it is excluded.
    const auto device = std::count_if(all.begin(), all.end(), [](const QString& l) {
        return QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")).match(l).hasMatch() &&
               !l.contains(QStringLiteral("DEBUG End"));
    });
    // At least one line must not be a device line, so the count is not trivially the number of all
    // lines.
    EXPECT_LT(device, all.size());
    EXPECT_EQ(w.lineCount(), device) << text.toStdString();
    auto* count = w.findChild<QLabel*>(QStringLiteral("lblMsgCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QString::number(w.lineCount()));
    SaveScreenshot(w, QStringLiteral("debug_window_en"));
    SaveScreenshot(*w.busView(), QStringLiteral("bus_status_view_live_en"));

    const QString path = QString::fromStdString(dir.Slash()) + QStringLiteral("debug.txt");
    ASSERT_TRUE(w.SaveTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file uses CRLF and ends with one: text with 2 newlines (3 lines) gives 3 CRLFs.
    EXPECT_EQ(f.readAll().count("\r\n"), w.text().count(QLatin1Char('\n')) + 1);

    QSignalSpy help(&w, &DebugWindow::helpRequested);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn_Help")), Qt::LeftButton);
    ASSERT_EQ(help.count(), 1);
    // The help request carries topic 730 as its first argument.
    EXPECT_EQ(help.at(0).at(0).toInt(), 730);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn_Clear")), Qt::LeftButton);
    EXPECT_EQ(count->text(), QStringLiteral("0"));

    // Closing unsaved asks whether to save; closed at once, before the worker began the session,
    // the session must still end.
    answer = DialogAnswer::No;
    // A new session leaves the shown data unsaved, so the close below has to ask; No declines
    // saving.
    ASSERT_TRUE(w.Start());
    w.close();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("Save debug data?"));
    EXPECT_TRUE(Until([&] { return !worker->Busy(); })) << "closing stops the session";
}

TEST_F(DebugWindowTest, EveryWayOfClosingAsksToSaveTheDebugData) {
    for (const CloseWay& way : CloseWays()) {
        SCOPED_TRACE(way.name);
        // QPointer turns null if a way of closing deletes the window, which the checks below
        // allow.
        QPointer<DebugWindow> w = DebugWindow::Show(*worker, dialogs, dir.Slash(), Lang::En, &host);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_Start")), Qt::LeftButton);
        ASSERT_TRUE(w->running());
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btn_Stop")), Qt::LeftButton);
        ASSERT_TRUE(Until([&] { return !w->running(); }));
        // Only the prompt of this close is compared, so anything shown while starting and stopping
        // is discarded.
        shown.clear();
        answer = DialogAnswer::No;
        way.close(*w, "btn_exit");
        EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Save debug data?")});
        EXPECT_TRUE(!w || !w->isVisible());
        // Deleting through a null pointer does nothing; flushing DeferredDelete removes a window
        // queued with deleteLater before the next way is tried.
        delete w.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace qx::ui
