// The pending-messages and system-events windows against a simulated device.
#include "trace/device_log_window.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "device_log_seed.h"
#include "link_window_fixture.h"
#include "screenshot.h"
#include "settings/temp_dir.h"

namespace qx::ui {
namespace {

// SetUp seeds the simulated device log with two messages and three events for address 1. The event
// times 200, 100 and 300 are out of order so that the sorting can be seen.
class DeviceLogWindowTest : public LinkWindowTest {
protected:
    void SetUp() override {
        LinkWindowTest::SetUp();
        std::string error;
        // On a seeding failure `error` holds the reason, which is printed with the failure.
        ASSERT_TRUE(sim::SeedDeviceLog(*logStore, R"({
            "messages":[{"address":1,"group":"Halle 1","detector":"007","status":"A","text1":"Brand",
                         "text2":"Lager \u00c4","text3":"x","source":2,"vexo":171},
                        {"address":1,"group":"Halle 2","detector":"012","status":"H","text1":"Test"}],
            "events":[{"address":1,"index":1,"time":200,"text":"C-event"},
                      {"address":1,"index":2,"time":100,"text":"A-event"},
                      {"address":1,"index":3,"time":300,"text":"B-event"}]})", &error))
            << error;
    }
    // Runner, link context, dialogs and the save folder; the last member stays empty.
    DeviceLogWindow::Seams Seams() { return {*runner, lctx, dialogs, dir.Slash(), {}}; }
    // As the user reads: the button, then the window's answer once the job has ended.
    static bool Read(DeviceLogWindow& w) {
        // The spy exists before the click, so a signal sent during the click is caught; the wait
        // is skipped if it has already arrived.
        QSignalSpy finished(&w, &DeviceLogWindow::readFinished);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btn_Start")), Qt::LeftButton);
        if (finished.isEmpty() && !finished.wait(20000)) return false;
        // The signal's flag; after 20 s with no signal the read counts as failed.
        return finished.first().first().toBool();
    }
    static QString Cell(QAbstractItemModel& m, int row, int column) {
        return m.data(m.index(row, column)).toString().trimmed();
    }
    static QString Column(QAbstractItemModel& m, int column) {
        QStringList cells;
        // Joins the first letter of each row, e.g. events A, C and B top to bottom give "ACB".
        for (int r = 0; r < m.rowCount(); ++r) cells << Cell(m, r, column).left(1);
        return cells.join(QString());
    }
    test::TempDir dir;
};

TEST_F(DeviceLogWindowTest, MessagesAreReadIntoTheTableAndSavedAsCsv) {
    DeviceLogWindow w(DeviceLogWindow::Kind::Messages, Seams(), Lang::En);
    w.show();
    ASSERT_TRUE(Read(w));
    EXPECT_EQ(w.countText(), QStringLiteral("2"));
    QAbstractItemModel& m = w.model();
    ASSERT_EQ(m.columnCount(), 8);
    EXPECT_EQ(m.headerData(7, Qt::Horizontal).toString(), QStringLiteral("VEXO Status"));
    EXPECT_EQ(Cell(m, 0, 0), QStringLiteral("Halle 1"));
    // Status "A" shows as ALARM; the unknown "H" shows as "Unbekannt >H<".
    EXPECT_EQ(Cell(m, 0, 2), QStringLiteral("ALARM"));
    EXPECT_EQ(Cell(m, 0, 4), QStringLiteral("Lager Ä"));
    EXPECT_EQ(Cell(m, 0, 6), QStringLiteral("2"));
    // The vexo value 171 shows as "AB", its two hexadecimal digits.
    EXPECT_EQ(Cell(m, 0, 7), QStringLiteral("AB"));
    EXPECT_EQ(Cell(m, 1, 2), QStringLiteral("Unbekannt >H<"));
    SaveScreenshot(w, QStringLiteral("device_messages_window_en"));

    const QString path = QString::fromStdString(dir.Slash()) + QStringLiteral("messages.csv");
    ASSERT_TRUE(w.SaveTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CRLF; SkipEmptyParts drops the empty piece after the last CRLF.
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QStringList first = lines[0].split(QLatin1Char(';'));
    ASSERT_EQ(first.size(), 6) << "five fields, each followed by ';'";
    EXPECT_EQ(first[2].trimmed(), QStringLiteral("ALARM"));
    EXPECT_EQ(first[4].trimmed(), QStringLiteral("Lager Ä"));

    w.Relabel(Lang::De);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Gruppe"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Anstehende Meldungen auslesen"));
}

TEST_F(DeviceLogWindowTest, EventsAreSortedByTimeAndByTheClickedColumn) {
    DeviceLogWindow w(DeviceLogWindow::Kind::SysEvents, Seams(), Lang::En);
    w.show();
    ASSERT_TRUE(Read(w));
    QAbstractItemModel& m = w.model();
    EXPECT_EQ(w.countText(), QStringLiteral("3"));
    // Rows first come sorted by time in ascending order: 100 s after the epoch is 00:01:40, so A
    // (100), C (200), B (300).
    EXPECT_EQ(Cell(m, 0, 0), QStringLiteral("1970.01.01 00:01:40"));
    EXPECT_EQ(Column(m, 1), QStringLiteral("ACB"));
    // Sorting by the same column again reverses the order.
    w.SortBy(0);  // the same column again: newest first
    EXPECT_EQ(Column(m, 1), QStringLiteral("BCA"));
    // A new column sorts ascending first, and clicking it again gives descending.
    w.SortBy(1);
    EXPECT_EQ(Column(m, 1), QStringLiteral("ABC"));
    w.SortBy(1);
    EXPECT_EQ(Column(m, 1), QStringLiteral("CBA"));
    SaveScreenshot(w, QStringLiteral("device_events_window_en"));

    const QString path = QString::fromStdString(dir.Slash()) + QStringLiteral("events.csv");
    ASSERT_TRUE(w.SaveTo(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After descending by text, C-event at 200 s (00:03:20) comes first, so the file keeps the
    // order shown.
    EXPECT_TRUE(f.readAll().startsWith("1970.01.01 00:03:20 ;C-event")) << "rows in the order shown";
}

// A read that stops keeps the rows that came and says the list is incomplete; the next full read
// takes the mark away.
TEST_F(DeviceLogWindowTest, AStoppedReadKeepsItsRowsAndSaysTheListIsIncomplete) {
    // Seven messages in all, with the two of every test.
    std::string error;
    ASSERT_TRUE(sim::SeedDeviceLog(*logStore, R"({"messages":[
        {"address":1,"group":"1","detector":"1","status":"A","text1":"Eins"},
        {"address":1,"group":"2","detector":"1","status":"A","text1":"Zwei"},
        {"address":1,"group":"3","detector":"1","status":"A","text1":"Drei"},
        {"address":1,"group":"4","detector":"1","status":"A","text1":"Vier"},
        {"address":1,"group":"5","detector":"1","status":"A","text1":"Fuenf"}]})", &error))
        << error;
    struct Case {
        const char* what;
        bool cancel;  // Cancel pressed as the third request goes out; else the device falls silent there
    } cases[] = {{"device silent", false}, {"cancelled", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto requests = std::make_shared<std::atomic<int>>(0);
        // Counts frames whose second byte is 'P'. From the third on, it either sets the user
        // cancel and lets the frame be answered, or swallows the frame unanswered. The counter is
        // shared and atomic so the hook can outlive this iteration and run off the test thread.
        bus.SetFrameHook([this, requests, cancel = c.cancel](const Bytes& f, Bytes&) {
            if (f.size() < 2 || f[1] != 'P' || ++*requests < 3) return false;
            if (cancel) progress.UserCancel = true;
            return !cancel;  // silent: taken without an answer
        });
        DeviceLogWindow w(DeviceLogWindow::Kind::Messages, Seams(), Lang::En);
        w.show();
        auto* label = w.findChild<QLabel*>(QStringLiteral("lbl_Incomplete"));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(Read(w));
        // At least the two rows answered before the third request are kept.
        EXPECT_GE(w.model().rowCount(), 2) << "the rows that came stay";
        EXPECT_LT(w.model().rowCount(), 7);
        EXPECT_EQ(Cell(w.model(), 0, 3), QStringLiteral("Brand"));
        EXPECT_EQ(w.countText(), QString::number(w.model().rowCount()));
        EXPECT_TRUE(label->isVisible());
        // The warning text carries the number of rows that were read.
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("WRN9243 List incomplete: %1 read").arg(w.model().rowCount())))
            << label->text().toStdString();
        w.Relabel(Lang::De);
        EXPECT_TRUE(label->text().startsWith(QStringLiteral("WRN9243 Liste unvollständig"))) << label->text().toStdString();

        // The hook and the cancel flag are cleared so that the next read fetches all seven rows
        // and hides the warning.
        bus.SetFrameHook({});
        progress.UserCancel = false;
        EXPECT_TRUE(Read(w));
        EXPECT_EQ(w.model().rowCount(), 7);
        EXPECT_FALSE(label->isVisible());
        // Cleared for the next case, so its dialogs are not mixed with this one's.
        shown.clear();
    }
}

TEST_F(DeviceLogWindowTest, AFailedWriteSaysSo) {
    DeviceLogWindow w(DeviceLogWindow::Kind::SysEvents, Seams(), Lang::De);
    // The folder "missing" does not exist, so the write fails and one error is shown, in German
    // like the window.
    EXPECT_FALSE(w.SaveTo(QString::fromStdString(dir.Slash()) + QStringLiteral("missing/events.csv")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("ERR9147 Die Datei"))) << shown[0].toStdString();
}

}  // namespace
}  // namespace qx::ui
