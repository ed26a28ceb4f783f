// The main window as a service engineer uses it on a bus of three devices of one type: which device
// a node and a command mean, the information list, the file menu's Save and the title's marker, the
// tree's menu and log lines, the clock check, the read's progress and what a project write did.
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "link/progress_dialog.h"
#include "main_window_fixture.h"

namespace qx::ui {
namespace {

using MainWindowProjectTest = MainWindowFixture;

// Both helpers look their widget up by object name and dereference it unchecked, so the widget
// must exist.
QTreeWidget& InfoList(MainWindow& w) { return *w.findChild<QTreeWidget*>(QStringLiteral("lv_Main")); }
QString Caption(MainWindow& w) { return w.findChild<QLabel*>(QStringLiteral("pnl_MainCaption"))->text(); }

TEST_F(MainWindowProjectTest, DevicesOfOneTypeAreToldApartByTheirAddress) {
    Open(Lang::En, {BusProject()});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tree().DeviceNode(i)->text(0), QStringLiteral("Quelix Display (addr. %1)").arg(i + 1));
    Select(tree().PageNode(1, tDevConfig));
    // Node index 1 is address 2, so the ribbon's device commands name that device on a second
    // line.
    EXPECT_EQ(w->ribbon().action(Cmd::WriteDevice)->text(), QStringLiteral("Write device \nQuelix Display (addr. 2)"));
    EXPECT_EQ(w->ribbon().action(Cmd::ReadDevice)->text(), QStringLiteral("Read device \nQuelix Display (addr. 2)"));
    // The button is as wide as its caption with the name.
    QToolButton* write = Button(Cmd::WriteDevice);
    EXPECT_GE(write->width(), write->sizeHint().width());
    // The "Special" page's groups name the device too.
    QStringList titles;
    for (QGroupBox* g : w->ribbon().findChildren<QGroupBox*>()) titles << g->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Read Quelix Display (addr. 2)"))) << titles.join(u'|').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Write Quelix Display (addr. 2)")));
    Select(tree().topLevelItem(0));
    // With the project node selected there is no device, and the caption keeps only its trailing
    // space.
    EXPECT_EQ(w->ribbon().action(Cmd::WriteDevice)->text(), QStringLiteral("Write device "));
}

TEST_F(MainWindowProjectTest, InformationListShowsTheDevicesInSixColumnsAndNoProjectSaysSo) {
    Open(Lang::De, {BusProject()});
    QTreeWidget& info = InfoList(*w);
    Select(tree().DevicesNode());
    EXPECT_EQ(Caption(*w), QStringLiteral("Geräte Information"));
    ASSERT_EQ(info.columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c) headers << info.headerItem()->text(c);
    EXPECT_EQ(headers.join(u'|'), QStringLiteral("Gerät|Geräte ID|Firmware|Build|Hersteller|Protokoll"));
    ASSERT_EQ(info.topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.topLevelItem(i)->text(0), QStringLiteral("Quelix Display"));
        // The device ID is zero-padded to ten digits: i = 2 gives QX0000000003, the ID checked
        // again below.
        EXPECT_EQ(info.topLevelItem(i)->text(1), QStringLiteral("QX%1").arg(i + 1, 10, 10, QLatin1Char('0')));
    }
    Select(tree().DeviceNode(2));
    // Selecting one device narrows the list to that device alone.
    ASSERT_EQ(info.topLevelItemCount(), 1);
    EXPECT_EQ(info.topLevelItem(0)->text(1), QStringLiteral("QX0000000003"));

    // File, "Schliessen": the data area says there is no project.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("AdvBtnFileMenu")), Qt::LeftButton);
    // The first click opens the file menu, the second presses its Close button.
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("fact_FileClose")), Qt::LeftButton);
    EXPECT_EQ(Caption(*w), QStringLiteral(" Kein Projekt "));
    EXPECT_EQ(info.topLevelItemCount(), 0);
    EXPECT_FALSE(w->ribbon().action(Cmd::WriteProject)->isEnabled()) << "nothing to write";
    EXPECT_TRUE(w->ribbon().action(Cmd::ReadProject)->isEnabled()) << "a project can come from the bus";
}

TEST_F(MainWindowProjectTest, AnEditEnablesSaveAndMarksTheTitleUntilSaved) {
    Open(Lang::En, {BusProject()});
    auto* fileButton = w->findChild<QToolButton*>(QStringLiteral("AdvBtnFileMenu"));
    auto* save = w->findChild<QPushButton*>(QStringLiteral("fact_FileSave"));
    // The file button opens the menu with the first click and closes it with the second.
    QTest::mouseClick(fileButton, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled()) << "just opened";
    QTest::mouseClick(fileButton, Qt::LeftButton);
    EXPECT_FALSE(w->windowTitle().contains(QLatin1Char('*')));

    Select(tree().topLevelItem(0));
    QTest::keyClicks(w->shownPage()->findChild<QLineEdit*>(QStringLiteral("edt_PrjName")), QStringLiteral("Nord"));
    // The cursor is still in the field when the file menu opens.
    QTest::mouseClick(fileButton, Qt::LeftButton);
    EXPECT_TRUE(save->isEnabled());
    // The title ends with the file name, the change marker and a trailing space.
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("bus.qpf* - QuelixPro "))) << w->windowTitle().toStdString();
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(w->document().changed());
    EXPECT_FALSE(w->windowTitle().contains(QLatin1Char('*')));
    QTest::mouseClick(fileButton, Qt::LeftButton);
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(MainWindowProjectTest, SaveAsShowsTheNewNameOnTheProjectPage) {
    Open(Lang::En, {BusProject()});
    Select(tree().topLevelItem(0));
    const std::string target = dir.Slash() + "renamed.qpf";
    // The click on Save As blocks in a modal file dialog, so a zero-delay timer, run from that
    // dialog's event loop, waits for it, picks the target and accepts it.
    QTimer::singleShot(0, [&] {
        Until([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            d->selectFile(QString::fromStdString(target));
            static_cast<QDialog*>(d)->accept();
        }
    });
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("AdvBtnFileMenu")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("fact_FileSaveAs")), Qt::LeftButton);
    EXPECT_EQ(w->document().fileName(), target);
    ASSERT_NE(w->shownPage(), nullptr);
    // The page shows the new file's name without its folder or extension.
    EXPECT_EQ(w->shownPage()->findChild<QLineEdit*>(QStringLiteral("edt_FileName"))->text(), QStringLiteral("renamed"));
}

TEST_F(MainWindowProjectTest, TreeMenuEditAndNewWorkAndTheirLinesReachTheLog) {
    Open(Lang::En, {BusProject()});
    QTreeWidgetItem* project = tree().topLevelItem(0);
    Select(project);
    tree().setFocus();
    QMenu& menu = w->treeMenu();
    const auto choose = [&](QTreeWidgetItem* node, const char* action) {
        QTest::mouseClick(tree().viewport(), Qt::RightButton, {}, tree().visualItemRect(node).center());
        // The right button only selects; the menu comes with the context-menu request.
        const QPoint at = tree().visualItemRect(node).center();
        // The request carries the point in viewport coordinates and, mapped, on the screen, as a
        // real right click would.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, tree().viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree().viewport(), &request);
        // The menu is waited for up to two seconds; a failed ASSERT here returns from the lambda
        // only, not from the test.
        ASSERT_TRUE(Until([&] { return menu.isVisible(); }, 2000));
        QAction* a = menu.findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_TRUE(a->isVisible() && a->isEnabled()) << action;
        // The action is clicked at the centre of its rectangle in the menu.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
        QApplication::processEvents();
    };
    choose(project, "act_Edit");
    auto* name = w->shownPage()->findChild<QLineEdit*>(QStringLiteral("edt_PrjName"));
    // The window's focus is in the field (the offscreen platform leaves the window inactive after a menu).
    EXPECT_TRUE(Until([&] { return w->focusWidget() == name; }, 2000));
    // The cursor stands after the last character of the name.
    EXPECT_EQ(name->cursorPosition(), name->text().size());
    EXPECT_TRUE(Logged("INF2040"));

    choose(tree().DevicesNode(), "act_New");
    // New on the devices node adds a fourth device to the three read from the file.
    EXPECT_EQ(w->document().deviceCount(), 4);
    EXPECT_TRUE(Logged("INF0004"));
}

TEST_F(MainWindowProjectTest, TextCommandsFollowTheSelectedDeviceNotThePreviousOne) {
    Open(Lang::En, {BusProject()});
    ClickAndWait(Cmd::Connect);
    // After Connect the link holds address 1, the device on the cable.
    ASSERT_EQ(w->linkContext().ConnectedDevAdr.load(), 1);
    QAction* read = w->ribbon().action(Cmd::ReadTexts);
    QAction* write = w->ribbon().action(Cmd::WriteTexts);
    // The order returns to device 0 between the others, so a state left over from the previous
    // selection would show.
    const int order[] = {0, 1, 0, 2, 0};
    for (int device : order) {
        Select(tree().PageNode(device, tFatTexte));
        // Only index 0, address 1, is the connected device, so only its page enables reading and
        // writing texts.
        const bool onCable = device == 0;
        EXPECT_EQ(read->isEnabled(), onCable) << "texts of device " << device + 1;
        EXPECT_EQ(write->isEnabled(), onCable) << "texts of device " << device + 1;
    }
}

TEST_F(MainWindowProjectTest, FirstSelectionChecksTheDeviceClockOnce) {
    logStore->clockOffsetS[1] = -3600;  // the device on the cable is an hour behind
    Open(Lang::En, {BusProject()});
    // Counted by the question, not its first line: within the first hour of a day the line names the day.
    const auto asked = [&] {
        return std::count_if(shown.begin(), shown.end(),
                             [](const QString& t) { return t.contains(QStringLiteral("Set device time to PC time?")); });
    };
    // The question may come some time after the window opens, so it is waited for up to ten
    // seconds.
    ASSERT_TRUE(Until([&] { return asked() > 0; }, 10000));
    EXPECT_EQ(asked(), 1);
    Select(tree().PageNode(2, tDevData));
    // Selecting other devices' data pages afterwards must not ask again.
    Select(tree().PageNode(1, tDevData));
    QApplication::processEvents();
    EXPECT_EQ(asked(), 1) << "only the first selection asks";
}

TEST_F(MainWindowProjectTest, WriteProjectEndsWithWhatItWrote) {
    Open(Lang::En, {BusProject()});
    ClickAndWait(Cmd::WriteProject);
    // ASSERT, because the log checks below mean nothing if the write did not finish.
    ASSERT_EQ(w->deviceCommands().lastOutcome().kind, OutcomeKind::Done);
    ASSERT_TRUE(Logged("INF2091"));
    const LogModel& log = w->logPane().model();
    std::string written;
    for (int i = 0; i < log.rowCount(); ++i)
        if (log.entry(i).id == "INF2091") written = log.entry(i).description;
    EXPECT_NE(written.find("device 1 (Quelix Display): Configuration"), std::string::npos) << written;
    EXPECT_NE(written.find("device 3 (Quelix Display)"), std::string::npos) << written;
    // Again: the devices hold the project now.
    ClickAndWait(Cmd::WriteProject);
    EXPECT_TRUE(Logged("INF2092"));
}

class PacedReadTest : public MainWindowFixture {
protected:
    // `pace` goes to the runner in SetUp, so it is set here in the constructor, which runs before
    // SetUp.
    PacedReadTest() { pace = true; }
};

TEST_F(PacedReadTest, ReadProgressIsNotFullWhileALaterDeviceIsStillRead) {
    Open(Lang::En);
    Click(Cmd::ReadProject);
    ProgressDialog& p = w->progressDialog();
    double seenAtDevice2 = -1;
    // No Until here: the progress is sampled on every pass while the command runs, since the value
    // seen at device 2 is gone once it ends.
    while (w->deviceCommands().Running()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Skipped while the dialog is hidden or has no range, which also keeps the division below
        // from dividing by zero.
        if (!p.isVisible() || p.maximum() <= 0) continue;
        const double share = double(p.value()) / p.maximum();
        const int target = w->linkContext().TargetDevAdr.load();
        // Keeps the largest share seen while the link targets address 2.
        if (target == 2) seenAtDevice2 = std::max(seenAtDevice2, share);
    }
    w->DrainPosts();
    ASSERT_EQ(w->document().deviceCount(), 3);
    EXPECT_GE(seenAtDevice2, 0.0) << "device 2 was seen being read";
    // The cable's device fills the first half, each of the three a sixth: device 2 ends at 5/6.
    EXPECT_GT(seenAtDevice2, 0.5);
    // 5/6 is about 0.833, so 0.84 admits the end of device 2 but not a full bar.
    EXPECT_LT(seenAtDevice2, 0.84) << "the bar was full while device 3 was still to come";
}

}  // namespace
}  // namespace qx::ui
