#pragma once
// TForm_CfgEspa: one device's ESPA configuration as a rule tree, a group tree and a pager list, with
// the rule, group, pager, header and port dialogs. The lists live in an EspaTree (core); the views are
// rebuilt from it after every edit.
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>

#include "common/editor_page.h"
#include "interfaces/espa_tree.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;

namespace qx::ui {

class EspaRuleDialog;
class EspaHeaderDialog;
class EspaPagerDialog;
class EspaGroupDialog;
class EspaPortDialog;

// A tree that takes drops when `accepts` says so (apply false: may it drop; true: do it).
class EspaDropTree : public QTreeWidget {
    Q_OBJECT
public:
    using Accepts = std::function<bool(QTreeWidgetItem* target, QObject* source, bool apply)>;
    explicit EspaDropTree(QWidget* parent = nullptr);
    void SetAccepts(Accepts a) { accepts_ = std::move(a); }

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    Accepts accepts_;
};

class EspaPage : public EditorPage {
    Q_OBJECT
public:
    explicit EspaPage(PageContext& ctx, QWidget* parent = nullptr);
    ~EspaPage() override;

    void Load(int deviceIndex) override;
    bool Store() override;
    void Relabel(Lang lang) override;
    QString Caption(Lang lang) const override;

    // How the page shows its dialogs; true when the dialog was saved. Tests fill and press instead.
    using DialogRunner = std::function<bool(QDialog&)>;
    void SetDialogRunner(DialogRunner run) { runDialog_ = std::move(run); }

    const EspaTree& tree() const { return tree_; }

protected:
    // A double-click on a view's empty space makes a new entry there.
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    EspaMemory memory() const { return EspaMemoryOf(tree_); }

    // The page's commands, as the menus, tool bars and double-clicks run them.
    void NewRule();
    void EditRule();
    void DeleteRuleNode();
    void NewGroup();
    void EditGroup();
    void DeleteGroupNode();
    void RemoveMemberNode();
    void NewPager();
    void EditPager();
    void DeletePagerRow();
    void EditPort();
    void EditHeader();
    void ResetEdits();
    // Drops as a user makes them: pager row on a group or rule, group on a rule.
    bool DropPagerOnGroup(int pager, int group);
    bool DropPagerOnRule(int pager, int rule);
    bool DropGroupOnRule(int group, int rule);

private:
    struct Selected {
        int level = 0;  // 0 root or nothing, 1 rule/group, 2 target/member
        int node = -1, child = -1;
    };
    void BuildViews();
    void BuildMenus();
    void Refill();
    void RefreshStatus();
    void UpdateActions();
    void Changed();
    bool Refuse(EspaRefusal r);
    Selected SelectionOf(const QTreeWidget* tree) const;
    void Select(QTreeWidget* tree, int node);
    bool Run(QDialog& d);
    bool AcceptDrop(QTreeWidgetItem* target, QObject* source, bool apply, bool onRules);

    std::unique_ptr<TCfgEspa> a_, b_, c_, working_;
    // The record the lists give back untouched (sorted, short codes named): a store that rebuilds
    // exactly this keeps a_ as it is.
    std::unique_ptr<TCfgEspa> shown_;
    EspaTree tree_;
    bool isEspaModule_ = false;
    DialogRunner runDialog_;

    QMenuBar* menuBar_;
    QToolBar *toolBar_, *treeBar_;
    EspaDropTree *tv_regeln_, *tv_Group_;
    QTreeWidget* LV_Pager_;
    std::array<QLabel*, 5> status_{};
    QPushButton *btn_Cancel_, *btn_Hilfe_;
    QMenu *mnRules_, *mnGroups_, *mnPager_, *mnInterface_, *mnHeader_;
    QAction *actNewRule_, *actEditRule_, *actDeleteRule_, *actRemoveTarget_;
    QAction *actNewGroup_, *actEditGroup_, *actDeleteGroup_, *actRemoveMember_;
    QAction *actNewPager_, *actEditPager_, *actDeletePager_;
    QAction *actPort_, *actHeader_, *actOpenTree_, *actCloseTree_;

    EspaRuleDialog* ruleDlg_;
    EspaHeaderDialog* headerDlg_;
    EspaPagerDialog* pagerDlg_;
    EspaGroupDialog* groupDlg_;
    EspaPortDialog* portDlg_;
};

}  // namespace qx::ui
