// The main window's watches: edit-mode and preview switches for the message-text page, the preview
// strip fed by the posts, the Insert key's typing mode, the focus watch, the tree's context menu and
// the port hot-plug events.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "common/display_preview.h"
#include "common/typing_mode.h"
#include "editors/project_page.h"
#include "link/plug_events.h"
#include "link/port_dialog.h"
#include "model/message_code.h"
#include "shell/main_window.h"
#include "shell/project_tree.h"
#include "shell/shell_texts.h"
#include "common/shortcut_text.h"
#include "shell/start_page.h"
#include "shell/status_panels.h"

namespace qx::ui {

using namespace shelltext;

namespace {

// Pages whose edits the focus watch stores as soon as the focus leaves them.
bool StoredOnFocus(int kind) {
    switch (kind) {
        case tProject: case tDevData: case tDevConfig: case tMsgConfig:
        case tLzCode: case tZelvarqCfg: case tFatTexte: return true;
        default: return false;
    }
}

}  // namespace

void MainWindow::BuildWatches() {
    for (Cmd c : {Cmd::SelectMode, Cmd::EditMode, Cmd::MoveTexts, Cmd::Preview})
        connect(ribbon_->action(c), &QAction::toggled, this, [this] { ApplyEditControls(); });

    connect(tree_, &ProjectTree::menuItemsChanged, this, [this](bool newVisible, bool editVisible, bool delVisible) {
        actNew_->setVisible(newVisible);
        actEdit_->setVisible(editVisible);
        actDel_->setVisible(delVisible);
    });
    connect(tree_, &ProjectTree::contextMenuRequested, this, [this](const QPoint& at) { popup_->popup(at); });
    connect(actNew_, &QAction::triggered, this, [this] { tree_->AddDevice(); });
    connect(actDel_, &QAction::triggered, this, &MainWindow::DeleteSelectedDevice);
    connect(actEdit_, &QAction::triggered, this, [this] {
        WriteLogEntry("I " + Fmt(kInf2040, lang(), "Edit"));
        if (auto* project = dynamic_cast<ProjectPage*>(shown_); project && tree_->SelectedNodeType() == tProject)
            // After the menu has closed: closing it gives the focus back to the tree.
            QTimer::singleShot(0, project, &ProjectPage::EditName);
    });

    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &MainWindow::FocusChanged);

    // Hot-plug: the link re-checks its port and an open port dialog lists the ports again.
    monitor_ = std::make_unique<PortMonitor>();
    const auto alsoRefresh = [this](PortMonitor::Handler forward) {
        return [this, forward](const std::string& type, const std::string& driver, const std::string& friendly) {
            forward(type, driver, friendly);
            QMetaObject::invokeMethod(this, [this] {
                if (portDialog_) portDialog_->PortsChanged();
            }, Qt::QueuedConnection);
        };
    };
    monitor_->SetOnUsbInsertion(alsoRefresh(PlugEventHandler(*worker_, PlugEvent::Arrived)));
    monitor_->SetOnUsbRemoval(alsoRefresh(PlugEventHandler(*worker_, PlugEvent::Removed)));
    monitor_->Start();
}

void MainWindow::BuildContextMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu_Tree"));
    actNew_ = popup_->addAction(QString());
    actNew_->setObjectName(QStringLiteral("act_New"));
    actEdit_ = popup_->addAction(QString());
    actEdit_->setObjectName(QStringLiteral("act_Edit"));
    actDel_ = popup_->addAction(QString());
    actDel_->setObjectName(QStringLiteral("act_Del"));
    // Delete in the tree is the menu's delete; hidden where the menu offers none, it does nothing there.
    actDel_->setShortcut(QKeySequence::Delete);
    actDel_->setShortcutContext(Qt::WidgetShortcut);
    tree_->addAction(actDel_);
}

// The standard keys of the window (the file keys are the start page's actions) and the tree's Delete.
void MainWindow::BuildShortcuts() {
    for (QAction* a : {startPage_->FileOpenAction(), startPage_->FileSaveAction(), startPage_->FileSaveAsAction(),
                       startPage_->FileExitAction()})
        addAction(a);
    const auto key = [this](const char* name, const QKeySequence& keys, auto fn) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
    };
    // A new project starts from a template: the file menu's page of templates, the first one chosen.
    key("act_FileNew", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        ShowStartPage(true);
        startPage_->ShowNewPage();
    });
    key("act_Help", QKeySequence(Qt::Key_F1), [this] { OpenHelp(QString::fromUtf8(kMakerHomePage)); });
}

void MainWindow::DeleteSelectedDevice() {
    const TTreeNodeData node = ProjectTree::NodeDataOf(tree_->currentItem());
    if (node.deviceIndex < 0 || node.deviceIndex >= doc_.deviceCount()) return;
    // One key press would take the device's configuration and texts out of the project.
    const std::string label = DeviceLabel(doc_.device(node.deviceIndex), lang());
    if (dialogs_.Show(DialogKind::YesNo, Fmt(kInf2093DeleteDevice, lang(), label)) != DialogAnswer::Yes) return;
    tree_->DeleteDevice();
}

void MainWindow::RelabelContextMenu(Lang l) {
    actNew_->setText(FromCore(kActNew.in(l)));
    actEdit_->setText(FromCore(kActEdit.in(l)));
    actDel_->setText(FromCore(kActDel.in(l)));
    actDel_->setToolTip(WithShortcut(actDel_->text(), actDel_->shortcut()));
}

// The switches act on the message-text page; the strip shows only beside it with "Vorschau" ticked.
void MainWindow::ApplyEditControls() {
    const bool editing = ribbon_->action(Cmd::EditMode)->isChecked();
    const bool preview = ribbon_->action(Cmd::Preview)->isChecked();
    const int rows = shown_ ? shown_->PreviewRows() : 0;
    if (shown_) {
        shown_->SetEditMode(editing, ribbon_->action(Cmd::MoveTexts)->isChecked());
        shown_->SetPreviewFeed(preview);
    }
    if (rows > 0 && rows != preview_->rows()) {
        auto* fresh = new DisplayPreview(nullptr, rows);
        fresh->setObjectName(QStringLiteral("pnl_PreView"));
        previewSlot_->replaceWidget(preview_, fresh);
        delete preview_;
        preview_ = fresh;
        preview_->SetLanguage(lang());
    }
    preview_->setVisible(rows > 0 && preview);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // Taken here, before any widget: the cells read the mode, and a key passed on to the parents would
    // toggle it once per parent.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Insert &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier) {
        SetOverwriteMode(!OverwriteMode());
        post_.PostEvent(WindowEventKind::TypingMode, OverwriteMode() ? 1 : 0);
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::FocusChanged(QWidget* old, QWidget* now) {
    if (!now || now->window() != this) return;
    if (now->parentWidget() == centralWidget() || now->parentWidget() == this) {
        post_.PostLogLine("D DBG2010 QuelixPro ActiveControlChanged " + now->objectName().toStdString());
        return;
    }
    // The focus left a page: its edits go into the document now, so the changed state is right.
    if (shown_ && old && shown_->isAncestorOf(old) && !shown_->isAncestorOf(now) &&
        StoredOnFocus(lastSelection_.first))
        StoreShownPage();
}

}  // namespace qx::ui
