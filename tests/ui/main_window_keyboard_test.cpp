// The main window from the keyboard: Tab walks every page and never gets stuck, the desktop's keys
// and the accelerators do what their buttons do, and the tooltips say which key it is.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QMenu>
#include <QPushButton>
#include <QSet>

#include "editors/message_texts_page.h"
#include "main_window_fixture.h"
#include "shell/start_page.h"
#include "trace/trace_window.h"

namespace qx::ui {
namespace {

class MainWindowKeyboardTest : public MainWindowFixture {
protected:
    // Tab from the tree until the focus is back in the tree; every control it passes.
    std::vector<QWidget*> TabRound() {
        tree().setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> passed;
        for (int i = 0; i < 400; ++i) {
            Key(Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == &tree()) return passed;
            passed.push_back(now);
        }
        ADD_FAILURE() << "Tab never came back to the tree; stuck at "
                      << (passed.empty() ? std::string("nothing") : passed.back()->objectName().toStdString());
        return passed;
    }
};

TEST_F(MainWindowKeyboardTest, TabWalksEveryPageAndLeavesTheLogAgain) {
    Open(Lang::De, {BusProject()});
    ASSERT_EQ(w->document().deviceCount(), 3);
    std::vector<QTreeWidgetItem*> nodes{tree().topLevelItem(0), tree().DevicesNode(), tree().DeviceNode(1)};
    for (QTreeWidgetItem* device = tree().DeviceNode(1); QTreeWidgetItem* page : {device->child(0), device->child(1),
                                                                                   device->child(2), device->child(3)})
        nodes.push_back(page);
    for (QTreeWidgetItem* node : nodes) {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(node->text(0).toStdString());
        Select(node);
        const std::vector<QWidget*> passed = TabRound();
        ASSERT_FALSE(passed.empty());
        bool inPage = w->shownPage() == nullptr;
        int logStops = 0;
        for (QWidget* f : passed) {
            EXPECT_TRUE(f->isVisible() && f->isEnabled()) << f->objectName().toStdString();
            if (w->shownPage() && w->shownPage()->isAncestorOf(f)) inPage = true;
            if (f == &w->logPane()) ++logStops;
        }
        EXPECT_TRUE(inPage) << "the page's controls are reached with Tab";
        EXPECT_EQ(logStops, 1) << "one Tab into the log, the next one out of it";
    }
}

TEST_F(MainWindowKeyboardTest, FileKeysWorkOnEveryPageAndTheirTooltipsNameThem) {
    Open(Lang::En, {BusProject()});
    Select(tree().topLevelItem(0));
    auto* name = w->shownPage()->findChild<QLineEdit*>(QStringLiteral("edt_PrjName"));
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClicks(name, QStringLiteral("Halle 3"));
    // Saved while the cursor is still in the field: the edit goes into the file.
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w->document().changed());
    EXPECT_EQ(w->document().state().project.Prj_Name.str(), "Halle 3");
    EXPECT_FALSE(w->windowTitle().contains(QLatin1Char('*')));

    // Ctrl+N: the templates of the file menu, the first chosen; Enter makes the project.
    Key(Qt::Key_N, Qt::ControlModifier);
    auto* templates = w->findChild<QListWidget*>(QStringLiteral("AdvPolyListNew"));
    ASSERT_TRUE(templates->isVisible() && templates->hasFocus());
    Key(Qt::Key_Return);
    EXPECT_EQ(w->document().deviceCount(), 1) << "the single-device template";
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("* - QuelixPro"))) << w->windowTitle().toStdString();

    // The tooltips of the file menu carry the keys.
    w->ShowStartPage(true);
    const struct {
        const char* item;
        const char* keys;
    } items[] = {{"fact_FileSave", "(Ctrl+S)"}, {"fact_FileSaveAs", "(Ctrl+Shift+S)"}, {"fact_FileOpen", "(Ctrl+O)"},
                 {"fact_FileExit", "(Ctrl+Q)"}};
    for (const auto& i : items)
        EXPECT_TRUE(w->findChild<QPushButton*>(QString::fromLatin1(i.item))->toolTip().endsWith(QLatin1String(i.keys)))
            << i.item;
    // Ctrl+Q asks about the unsaved template project; Cancel leaves the program running.
    answer = DialogAnswer::Cancel;
    Key(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Shown("Save changes in project"));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowKeyboardTest, DeleteInTheTreeAsksAndAcceleratorsOpenTheirWindows) {
    Open(Lang::De, {BusProject()});
    ASSERT_EQ(w->document().deviceCount(), 3);
    Select(tree().DeviceNode(2));
    answer = DialogAnswer::No;
    Key(Qt::Key_Delete);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown.back().startsWith(QStringLiteral("INF2093 Gerät Quelix Display (Adr. 3) aus dem Projekt löschen?"))) << shown.back().toStdString();
    EXPECT_EQ(w->document().deviceCount(), 3) << "No keeps the device";
    answer = DialogAnswer::Yes;
    Key(Qt::Key_Delete);
    EXPECT_EQ(w->document().deviceCount(), 2);
    EXPECT_TRUE(Logged("INF0005")) << "the tree's lines reach the log";
    // On the project node Delete offers nothing and does nothing.
    Select(tree().topLevelItem(0));
    tree().setFocus();
    Key(Qt::Key_Delete);
    EXPECT_EQ(w->document().deviceCount(), 2);

    // Ctrl+F on the message-text page: the search row; Enter selects the row holding the text.
    Select(tree().PageNode(0, tFatTexte));
    auto* texts = dynamic_cast<MessageTextsPage*>(w->shownPage());
    ASSERT_NE(texts, nullptr);
    Key(Qt::Key_F, Qt::ControlModifier);
    auto* find = texts->findChild<QLineEdit*>(QStringLiteral("ed_FindText"));
    ASSERT_TRUE(find->hasFocus());
    QTest::keyClicks(find, QStringLiteral("halle 3"));
    Key(Qt::Key_Return);
    const int row = texts->grid()->currentIndex().row();
    ASSERT_GE(row, 0);
    EXPECT_EQ(texts->model().record(row).AlText2.str(), "Halle 3");
    QTest::keyClicks(find, QStringLiteral("nirgends"));
    Key(Qt::Key_Return);
    EXPECT_EQ(texts->findChild<QLabel*>(QStringLiteral("lbl_FindResult"))->text(), QStringLiteral("nicht gefunden"));
    EXPECT_EQ(texts->grid()->currentIndex().row(), row) << "a failed search leaves the selection";

    // Alt+T on the "Tools" page is the trace window; its search field is Ctrl+F away.
    QToolButton* trace = Button(Cmd::Trace);
    ASSERT_NE(trace, nullptr);
    EXPECT_TRUE(trace->toolTip().endsWith(QStringLiteral("(Alt+T)"))) << trace->toolTip().toStdString();
    tree().setFocus();
    Key(Qt::Key_T, Qt::AltModifier);
    TraceWindow* window = nullptr;
    ASSERT_TRUE(Until([&] {
        for (QDialog* d : w->findChildren<QDialog*>())
            if (auto* t = dynamic_cast<TraceWindow*>(d); t && t->isVisible()) window = t;
        return window != nullptr;
    }, 5000));
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("ed_Search"));
    // The user types into the window that came up: it must be the active one first.
    window->activateWindow();
    ASSERT_TRUE(Until([&] { return QApplication::activeWindow() == window; }, 5000));
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
    window->close();

}

}  // namespace
}  // namespace qx::ui
