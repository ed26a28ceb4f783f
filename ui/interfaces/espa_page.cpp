/*
 * Builds the ESPA configuration page: a rules tree, a groups tree and a pager list, with menus,
 * toolbars, a status bar and the four editing dialogs. Load copies the device's ESPA record into
 * several TCfgEspa copies and turns the working copy into tree_; every edit then changes tree_
 * through a qx:: function, after which Refill redraws all three views from tree_ and Changed
 * refreshes the status panels. Store converts tree_ back into a record, compares it with the
 * loaded baselines and writes to the document only when something differs. Dragging pager rows
 * onto groups or rules, or groups onto rules, is decided by AcceptDrop, which each EspaDropTree
 * calls through its accept callback.
 */
#include "interfaces/espa_page.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "interfaces/espa_dialogs.h"
#include "interfaces/espa_messages.h"
#include "interfaces/espa_port_dialog.h"
#include "interfaces/interface_texts.h"
#include "interfaces/interface_widgets.h"
#include "model/espa_config.h"
#include "model/message_code.h"

namespace qx::ui {

namespace {

// Each tree item carries its level (0 root, 1 node, 2 reference), its node index and its reference
// index in these roles; SelectionOf and AcceptDrop read them back. Pager rows set only the node
// role.
constexpr int kLevelRole = Qt::UserRole;
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kChildRole = Qt::UserRole + 2;
constexpr int kHelpContext = 470;

// A theme that lacks an icon name yields an empty icon, and the item shows no picture.
QIcon RuleIcon() { return QIcon::fromTheme(QStringLiteral("view-list-details")); }
QIcon GroupIcon() { return QIcon::fromTheme(QStringLiteral("system-users")); }
QIcon PagerIcon() { return QIcon::fromTheme(QStringLiteral("phone")); }
QIcon RefIcon(EspaRefKind k) { return k == EspaRefKind::Group ? GroupIcon() : PagerIcon(); }

// Creates an item under parent showing the record bytes and stamped with the three roles used for
// selection and drops.
QTreeWidgetItem* Item(QTreeWidgetItem* parent, const std::string& text, int level, int node, int child, const QIcon& icon) {
    auto* it = new QTreeWidgetItem(parent, QStringList{ShowBytes(text)});
    it->setData(0, kLevelRole, level);
    it->setData(0, kNodeRole, node);
    it->setData(0, kChildRole, child);
    it->setIcon(0, icon);
    return it;
}

// Collects the texts of the expanded nodes under the root so FillTree can reopen them after a
// rebuild. Matching by text means a renamed node comes back collapsed, and two nodes with the same
// text share one state.
QSet<QString> ExpandedTexts(const QTreeWidget* tree) {
    QSet<QString> open;
    if (tree->topLevelItemCount() == 0) return open;
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->isExpanded()) open.insert(root->child(i)->text(0));
    return open;
}

// The root with one node per entry and its references below.
template <class Node, class Refs>
void FillTree(QTreeWidget* tree, const QString& rootText, const std::vector<Node>& nodes, Refs refsOf, const QIcon& nodeIcon) {
    // Read before clear, which destroys the items whose state is being kept.
    const QSet<QString> open = ExpandedTexts(tree);
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, QStringList{rootText});
    root->setData(0, kLevelRole, 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A node's reference index is -1; only its references below carry a real one.
        auto* n = Item(root, nodes[i].text, 1, int(i), -1, nodeIcon);
        const std::vector<EspaRef>& refs = refsOf(nodes[i]);
        for (std::size_t k = 0; k < refs.size(); ++k) Item(n, refs[k].text, 2, int(i), int(k), RefIcon(refs[k].kind));
        n->setExpanded(open.contains(n->text(0)));
    }
    // The root always ends expanded so the nodes stay visible.
    root->setExpanded(true);
}

void SetAction(QAction* a, const Text& t, Lang l) {
    a->setText(Tr(t, l));
    // The tooltip is the caption without its mnemonic ampersands, for example "&New" becomes
    // "New"; every '&' is removed.
    a->setToolTip(a->text().remove(QLatin1Char('&')));
}

}  // namespace

// ---- drop target ----

EspaDropTree::EspaDropTree(QWidget* parent) : QTreeWidget(parent) {
    setAcceptDrops(true);
    setDropIndicatorShown(true);
}

void EspaDropTree::dragEnterEvent(QDragEnterEvent* e) {
    // Drags from another widget are accepted at once so that dragMoveEvent decides per target; a
    // drag from this tree itself, or with no source widget, gets the default handling.
    if (e->source() && e->source() != this) e->acceptProposedAction();
    else QTreeWidget::dragEnterEvent(e);
}

void EspaDropTree::dragMoveEvent(QDragMoveEvent* e) {
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    // A test only (apply false): moving over a node changes nothing in the configuration.
    if (accepts_ && accepts_(target, e->source(), false)) e->acceptProposedAction();
    else e->ignore();
}

void EspaDropTree::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    // The real change happens here (apply true). The drop is reported as a copy, so the source
    // view does not treat its item as moved.
    if (accepts_ && accepts_(target, e->source(), true)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// ---- page ----

EspaPage::EspaPage(PageContext& ctx, QWidget* parent)
    : EditorPage(ctx, parent),
      a_(std::make_unique<TCfgEspa>()),
      b_(std::make_unique<TCfgEspa>()),
      c_(std::make_unique<TCfgEspa>()),
      working_(std::make_unique<TCfgEspa>()),
      shown_(std::make_unique<TCfgEspa>()),
      runDialog_([](QDialog& d) { return d.exec() == QDialog::Accepted; }) {
    // The dialogs are created once as children and reused for every edit. BuildViews must run
    // before BuildMenus, which hooks popups and actions onto the views; Relabel needs both; Refill
    // then draws the initial, empty tree_.
    setObjectName(QStringLiteral("TForm_CfgEspa"));
    ruleDlg_ = new EspaRuleDialog(ctx.dialogs, this);
    headerDlg_ = new EspaHeaderDialog(this);
    pagerDlg_ = new EspaPagerDialog(this);
    groupDlg_ = new EspaGroupDialog(ctx.dialogs, this);
    portDlg_ = new EspaPortDialog(this);
    BuildViews();
    BuildMenus();
    Relabel(lang());
    Refill();
}

EspaPage::~EspaPage() = default;

void EspaPage::BuildViews() {
    tv_regeln_ = new EspaDropTree(this);
    tv_regeln_->setObjectName(QStringLiteral("tv_regeln"));
    tv_Group_ = new EspaDropTree(this);
    tv_Group_->setObjectName(QStringLiteral("tv_Group"));
    // Groups can be dragged onto rules, so the groups tree is a drag source as well as a drop
    // target; the rules tree is only a target.
    tv_Group_->setDragEnabled(true);
    LV_Pager_ = new QTreeWidget(this);
    LV_Pager_->setObjectName(QStringLiteral("LV_Pager"));
    LV_Pager_->setColumnCount(3);
    LV_Pager_->setRootIsDecorated(false);
    LV_Pager_->setDragEnabled(true);
    // The pager list can start drags but accepts no drops.
    LV_Pager_->setDragDropMode(QAbstractItemView::DragOnly);
    LV_Pager_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (QTreeWidget* t : {static_cast<QTreeWidget*>(tv_regeln_), static_cast<QTreeWidget*>(tv_Group_)}) {
        t->setHeaderHidden(true);
        t->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    LV_Pager_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both trees route drops to AcceptDrop; the last argument tells it whether the target is a
    // rule or a group.
    tv_regeln_->SetAccepts([this](QTreeWidgetItem* t, QObject* s, bool apply) { return AcceptDrop(t, s, apply, true); });
    tv_Group_->SetAccepts([this](QTreeWidgetItem* t, QObject* s, bool apply) { return AcceptDrop(t, s, apply, false); });

    auto* split = new QSplitter(this);
    split->addWidget(tv_regeln_);
    split->addWidget(tv_Group_);
    split->addWidget(LV_Pager_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 2);

    auto* bar = new QStatusBar(this);
    bar->setSizeGripEnabled(false);
    // RefreshStatus writes panels 0 to 4; only panel 0, the drop hint, stretches to fill the bar.
    for (std::size_t i = 0; i < status_.size(); ++i) {
        status_[i] = new QLabel(bar);
        status_[i]->setObjectName(QStringLiteral("status_%1").arg(i));
        bar->addWidget(status_[i], i == 0 ? 1 : 0);
    }
    btn_Cancel_ = NamedButton(this, "btn_Cancel");
    btn_Hilfe_ = NamedButton(this, "btn_Hilfe");
    // "Cancel" does not close the page: it throws away all edits since the last load or save.
    connect(btn_Cancel_, &QPushButton::clicked, this, &EspaPage::ResetEdits);
    connect(btn_Hilfe_, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });

    menuBar_ = new QMenuBar(this);
    // Kept non-native so the menu bar stays inside the page instead of moving to a platform menu
    // bar.
    menuBar_->setNativeMenuBar(false);
    toolBar_ = new QToolBar(this);
    treeBar_ = new QToolBar(this);
    auto* bars = new QHBoxLayout;
    bars->addWidget(toolBar_);
    bars->addWidget(treeBar_);
    bars->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Cancel_);
    buttons->addWidget(btn_Hilfe_);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(menuBar_);
    lay->addLayout(bars);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    lay->addWidget(bar);

    connect(tv_regeln_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        // A double-click on the root or on a rule opens EditRule, which starts a new rule on the
        // root; on a reference it does nothing.
        if (it->data(0, kLevelRole).toInt() < 2) EditRule();
    });
    connect(tv_Group_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        if (it->data(0, kLevelRole).toInt() < 2) EditGroup();
    });
    connect(LV_Pager_, &QTreeWidget::itemDoubleClicked, this, &EspaPage::EditPager);
    // Double-clicks on the empty area of a view reach eventFilter through the viewport, which
    // starts a new entry there.
    for (QTreeWidget* t : {static_cast<QTreeWidget*>(tv_regeln_), static_cast<QTreeWidget*>(tv_Group_), LV_Pager_})
        t->viewport()->installEventFilter(this);
    // Each selection change shows or hides the menu actions that apply to the selected level.
    for (QTreeWidget* t : {static_cast<QTreeWidget*>(tv_regeln_), static_cast<QTreeWidget*>(tv_Group_), LV_Pager_})
        connect(t, &QTreeWidget::itemSelectionChanged, this, &EspaPage::UpdateActions);
}

void EspaPage::BuildMenus() {
    // Actions are created with empty text; Relabel fills in the captions and tooltips.
    const auto action = [this](QMenu* menu, const char* name, const char* icon, void (EspaPage::*slot)()) {
        QAction* a = menu->addAction(QIcon::fromTheme(QString::fromUtf8(icon)), QString());
        a->setObjectName(QString::fromUtf8(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnRules_ = menuBar_->addMenu(QString());
    actNewRule_ = action(mnRules_, "act_NewRule", "document-new", &EspaPage::NewRule);
    actEditRule_ = action(mnRules_, "act_EditRule", "document-edit", &EspaPage::EditRule);
    // Deleting a rule and removing a target both run DeleteRuleNode, which acts by the selected
    // level; UpdateActions shows only the one that fits.
    actDeleteRule_ = action(mnRules_, "act_DeleteRule", "edit-delete", &EspaPage::DeleteRuleNode);
    actRemoveTarget_ = action(mnRules_, "act_RemoveTarget", "list-remove", &EspaPage::DeleteRuleNode);
    mnGroups_ = menuBar_->addMenu(QString());
    actNewGroup_ = action(mnGroups_, "act_NewGroup", "folder-new", &EspaPage::NewGroup);
    actEditGroup_ = action(mnGroups_, "act_EditGroup", "document-edit", &EspaPage::EditGroup);
    actDeleteGroup_ = action(mnGroups_, "act_DeleteGroup", "edit-delete", &EspaPage::DeleteGroupNode);
    // Unlike DeleteGroupNode, RemoveMemberNode acts only when a member (level 2) is selected.
    actRemoveMember_ = action(mnGroups_, "act_RemoveMember", "list-remove", &EspaPage::RemoveMemberNode);
    mnPager_ = menuBar_->addMenu(QString());
    actNewPager_ = action(mnPager_, "act_NewPager", "contact-new", &EspaPage::NewPager);
    actEditPager_ = action(mnPager_, "act_EditPager", "document-edit", &EspaPage::EditPager);
    actDeletePager_ = action(mnPager_, "act_DeletePager", "edit-delete", &EspaPage::DeletePagerRow);
    mnInterface_ = menuBar_->addMenu(QString());
    actPort_ = action(mnInterface_, "act_EspaConfig", "preferences-system", &EspaPage::EditPort);
    mnHeader_ = menuBar_->addMenu(QString());
    actHeader_ = action(mnHeader_, "act_Header", "format-text-bold", &EspaPage::EditHeader);
    actOpenTree_ = new QAction(QIcon::fromTheme(QStringLiteral("list-add")), QString(), this);
    actCloseTree_ = new QAction(QIcon::fromTheme(QStringLiteral("list-remove")), QString(), this);
    connect(actOpenTree_, &QAction::triggered, this, [this] {
        tv_regeln_->expandAll();
        tv_Group_->expandAll();
    });
    connect(actCloseTree_, &QAction::triggered, this, [this] {
        tv_regeln_->collapseAll();
        tv_Group_->collapseAll();
        // Refill always leaves one root item in each tree, so these exist; the roots are reopened
        // so the nodes stay in view.
        tv_regeln_->topLevelItem(0)->setExpanded(true);
        tv_Group_->topLevelItem(0)->setExpanded(true);
    });
    toolBar_->addActions({actNewRule_, actNewGroup_, actNewPager_, actPort_});
    treeBar_->addActions({actOpenTree_, actCloseTree_});

    const auto popup = [this](QTreeWidget* tree, QMenu* menu) {
        connect(tree, &QWidget::customContextMenuRequested, this, [tree, menu](const QPoint& p) {
            // A right-click on an item makes it current so the menu acts on it; on empty space the
            // selection is cleared, which through UpdateActions hides the edit and delete entries.
            if (QTreeWidgetItem* it = tree->itemAt(p)) tree->setCurrentItem(it);
            else tree->clearSelection();
            menu->popup(tree->viewport()->mapToGlobal(p));
        });
    };
    popup(tv_regeln_, mnRules_);
    popup(tv_Group_, mnGroups_);
    popup(LV_Pager_, mnPager_);
    // Sets the initial visibility before anything is selected.
    UpdateActions();
}

void EspaPage::Relabel(Lang l) {
    using namespace espa_text;
    setWindowTitle(Tr(kTitle, l));
    LV_Pager_->setHeaderLabels({Tr(kColNumber, l), Tr(kColName, l), Tr(kColPagerNo, l)});
    mnRules_->setTitle(Tr(kMenuRules, l));
    mnGroups_->setTitle(Tr(kMenuGroups, l));
    mnPager_->setTitle(Tr(kMenuPager, l));
    mnInterface_->setTitle(Tr(kMenuInterface, l));
    mnHeader_->setTitle(Tr(kMenuHeader, l));
    const std::pair<QAction*, const Text*> actions[] = {
        {actNewRule_, &kNewRule},       {actEditRule_, &kEditRule},       {actDeleteRule_, &kDeleteRule},
        {actRemoveTarget_, &kRemove},   {actNewGroup_, &kNewGroup},       {actEditGroup_, &kEditGroup},
        {actDeleteGroup_, &kDeleteGroup}, {actRemoveMember_, &kRemove},   {actNewPager_, &kNewPager},
        {actEditPager_, &kEditPager},   {actDeletePager_, &kDeletePager}, {actPort_, &kMenuPort},
        {actHeader_, &kMenuEditHeader}, {actOpenTree_, &kOpenTree},       {actCloseTree_, &kCloseTree}};
    // Removing a target and removing a member share one text.
    for (const auto& [a, t] : actions) SetAction(a, *t, l);
    for (QToolBar* bar : {toolBar_, treeBar_})
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a)) w->setAccessibleName(a->toolTip());
    SetCaption(btn_Cancel_, Tr(kReset, l));
    btn_Cancel_->setToolTip(Tr(kResetHint, l));
    SetCaption(btn_Hilfe_, Tr(kHelp, l));
    tv_regeln_->setAccessibleName(Tr(kRootRules, l));
    tv_Group_->setAccessibleName(Tr(kRootGroups, l));
    LV_Pager_->setAccessibleName(Tr(kMenuPager, l).remove(QLatin1Char('&')));
    // The roots are renamed in place, since a language change does not refill the trees.
    if (tv_regeln_->topLevelItemCount()) tv_regeln_->topLevelItem(0)->setText(0, Tr(kRootRules, l));
    if (tv_Group_->topLevelItemCount()) tv_Group_->topLevelItem(0)->setText(0, Tr(kRootGroups, l));
    // The dialogs are relabelled too, so their captions and messages follow the page's language.
    ruleDlg_->Relabel(l);
    headerDlg_->Relabel(l);
    pagerDlg_->Relabel(l);
    groupDlg_->Relabel(l);
    portDlg_->Relabel(l);
    RefreshStatus();
}

QString EspaPage::Caption(Lang l) const { return Tr(espa_text::kCaption, l); }

void EspaPage::Load(int deviceIndex) {
    // The index is stored even when out of range, so a later Store sees it and writes nothing.
    SetDeviceIndex(deviceIndex);
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    const TDeviceData& dev = ctx().doc.device(deviceIndex);
    isEspaModule_ = IsEspaModule(dev.cfg.deviceInfo);
    *a_ = *b_ = *c_ = *working_ = *shown_ = dev.cfgEspa;
    tree_ = Record2Espa(*working_);
    // shown_ is rewritten from the tree, so it holds what an unedited tree converts back to; Store
    // compares with it to tell whether anything was edited.
    Espa2Record(tree_, *shown_);
    Relabel(lang());
    // Clearing first leaves ExpandedTexts nothing to restore, so a newly loaded device starts with
    // every node collapsed.
    tv_regeln_->clear();
    tv_Group_->clear();
    Refill();
    // Also warns at once when the loaded configuration is already over the memory estimate.
    Changed();
}

// Returns false only when the check fails and the user declines to save anyway; an invalid device
// index, an unchanged tree or a record equal to the loaded one all return true without writing.
bool EspaPage::Store() {
    const int index = deviceIndex();
    if (index < 0 || index >= ctx().doc.deviceCount()) return true;
    Espa2Record(tree_, *working_);
    // Lists and port settings as loaded: the record keeps its own order and short codes.
    if (*working_ == *shown_) return true;
    *c_ = *working_;
    // The edited record may still equal the loaded record, for example after an edit and its undo;
    // then there is nothing to write.
    if (*c_ == *a_) return true;
    // A record that fails CheckEspaDaten is saved only when the user answers Yes.
    if (CheckEspaDaten(*c_, ctx().dialogs, lang()) != kCheckValid &&
        ctx().dialogs.Show(DialogKind::YesNo, kEspaSaveAnyway.in(lang())) != DialogAnswer::Yes)
        return false;
    // A copy of the device with only its ESPA record replaced goes to StoreIfChanged.
    auto rec = std::make_unique<TDeviceData>(ctx().doc.device(index));
    rec->cfgEspa = *c_;
    ctx().doc.StoreIfChanged(index, *rec);
    // When the unedited tree did not reproduce the loaded record, an information line records that
    // the saved order differs.
    if (!(*shown_ == *a_)) ctx().posts.PostLogLine(LogLine(kInf9503EspaOrder.in(lang())));
    *a_ = *shown_ = *c_;
    ctx().posts.PostLogLine(kDbg0053EspaSaved);
    return true;
}

// Each view is rebuilt from tree_ and loses its selection, so callers select the new or edited
// entry afterwards.
void EspaPage::Refill() {
    FillTree(tv_regeln_, Tr(espa_text::kRootRules, lang()), tree_.rules,
             [](const EspaRuleNode& n) -> const std::vector<EspaRef>& { return n.targets; }, RuleIcon());
    FillTree(tv_Group_, Tr(espa_text::kRootGroups, lang()), tree_.groups,
             [](const EspaGroupNode& n) -> const std::vector<EspaRef>& { return n.members; }, GroupIcon());
    LV_Pager_->clear();
    for (std::size_t i = 0; i < tree_.pagers.size(); ++i) {
        const EspaPagerRow& p = tree_.pagers[i];
        auto* it = new QTreeWidgetItem(LV_Pager_, {ShowBytes(p.caption), ShowBytes(p.name), ShowBytes(p.number)});
        it->setIcon(0, PagerIcon());
        // The row keeps its index into tree_.pagers for editing, deleting and dragging.
        it->setData(0, kNodeRole, int(i));
    }
    UpdateActions();
}

void EspaPage::RefreshStatus() {
    using namespace espa_text;
    const Lang l = lang();
    const int rules = int(tree_.rules.size()), groups = int(tree_.groups.size()), pagers = int(tree_.pagers.size());
    const auto panel = [&](std::size_t i, const Text& label, int value) {
        status_[i]->setText(Tr(label, l) + QStringLiteral(": ") + QString::number(value));
        status_[i]->setAccessibleName(status_[i]->text());
    };
    status_[0]->setText(Tr(kDropHint, l));
    status_[0]->setAccessibleName(Tr(kStatusHelp, l));
    // Free entries are the shared limit minus all pagers, groups and rules; with a limit of 100
    // and 10 pagers, 5 groups and 20 rules, for example, the panel shows 65.
    panel(1, kStatusFree, kEspaEntryLimit - pagers - groups - rules);
    panel(2, kStatusPagers, kEspaPagerCount - pagers);
    panel(3, kStatusGroups, kEspaGroupCount - groups);
    // The memory estimate can go negative, and the panel then shows the negative value.
    panel(4, kStatusMemory, EspaMemoryOf(tree_).Free());
}

// After every edit: the status panels, and the memory warning when the estimate is over.
void EspaPage::Changed() {
    RefreshStatus();
    // The error appears after every edit that leaves the estimate over, even one that reduces it
    // without getting back under.
    if (EspaMemoryOf(tree_).Free() < 0) ctx().dialogs.Error(kEspaMemoryFull.in(lang()));
}

void EspaPage::UpdateActions() {
    const Selected r = SelectionOf(tv_regeln_), g = SelectionOf(tv_Group_);
    // Edit and delete show only for a node (level 1), remove only for a reference (level 2); the
    // root or no selection hides all three.
    actEditRule_->setVisible(r.level == 1);
    actDeleteRule_->setVisible(r.level == 1);
    actRemoveTarget_->setVisible(r.level == 2);
    actEditGroup_->setVisible(g.level == 1);
    actDeleteGroup_->setVisible(g.level == 1);
    actRemoveMember_->setVisible(g.level == 2);
    // Pager delete is disabled, not hidden, when no row is selected.
    actDeletePager_->setEnabled(!LV_Pager_->selectedItems().isEmpty());
}

EspaPage::Selected EspaPage::SelectionOf(const QTreeWidget* tree) const {
    const QList<QTreeWidgetItem*> sel = tree->selectedItems();
    // With no selection the default Selected is returned, which none of the callers treat as a
    // node or a reference.
    if (sel.isEmpty()) return {};
    const QTreeWidgetItem* it = sel.front();
    // Only the first selected item counts; the root sets only the level role, so its node and
    // reference read as 0.
    return {it->data(0, kLevelRole).toInt(), it->data(0, kNodeRole).toInt(), it->data(0, kChildRole).toInt()};
}

void EspaPage::Select(QTreeWidget* tree, int node) {
    // Negative and out-of-range indices are ignored, so an index that matches no node selects
    // nothing.
    if (node < 0 || tree->topLevelItemCount() == 0) return;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (node >= root->childCount()) return;
    tree->setCurrentItem(root->child(node));
    tree->scrollToItem(root->child(node));
}

// Every dialog runs through runDialog_, which by default runs it modally and reports whether it
// was accepted.
bool EspaPage::Run(QDialog& d) { return runDialog_(d); }

bool EspaPage::Refuse(EspaRefusal r) {
    const std::pair<EspaRefusal, const Text*> messages[] = {
        {EspaRefusal::RulesFull, &kEspaRulesFull},         {EspaRefusal::GroupsFull, &kEspaGroupsFull},
        {EspaRefusal::PagersFull, &kEspaPagersFull},       {EspaRefusal::EntriesFull, &kEspaEntriesFull},
        {EspaRefusal::NameOrNumberMissing, &kEspaPagerNewMissing}, {EspaRefusal::PagerFieldMissing, &kEspaPagerEditMissing}};
    for (const auto& [refusal, text] : messages)
        if (refusal == r) ctx().dialogs.Warning(text->in(lang()));
    // Any refusal other than None returns true, and the caller stops without touching the views.
    return r != EspaRefusal::None;
}

bool EspaPage::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::MouseButtonDblClick) return EditorPage::eventFilter(watched, e);
    const std::pair<QTreeWidget*, void (EspaPage::*)()> views[] = {
        {tv_regeln_, &EspaPage::NewRule}, {tv_Group_, &EspaPage::NewGroup}, {LV_Pager_, &EspaPage::NewPager}};
    for (const auto& [view, makeNew] : views) {
        // Only a double-click on empty space in a view's viewport counts; one on an item falls
        // through to itemDoubleClicked.
        if (watched != view->viewport() || view->itemAt(static_cast<QMouseEvent*>(e)->position().toPoint())) continue;
        view->clearSelection();
        (this->*makeNew)();
        return true;
    }
    return EditorPage::eventFilter(watched, e);
}

void EspaPage::NewRule() {
    // The suggested name is the localized "new rule" text followed by the next count; with 3 rules
    // the suffix is "4".
    ruleDlg_->Reset(TypedBytes(Tr(espa_text::kNewRuleName, lang())) + std::to_string(tree_.rules.size() + 1));
    if (!Run(*ruleDlg_)) return;
    const EspaAdded added = AddRule(tree_, ruleDlg_->Name(), ruleDlg_->Rec());
    if (Refuse(added.refusal)) return;
    Refill();
    Select(tv_regeln_, added.index);
    Changed();
}

void EspaPage::EditRule() {
    const Selected s = SelectionOf(tv_regeln_);
    if (s.level != 1) {
        // On the root, editing starts a new rule; on a reference or with nothing selected it does
        // nothing.
        if (s.level == 0) NewRule();
        return;
    }
    const EspaRuleNode& n = tree_.rules[std::size_t(s.node)];
    // The dialog gets only the name part of the node text.
    ruleDlg_->SetRule(EspaNameOf(n.text), n.rec);
    if (!Run(*ruleDlg_)) return;
    // n refers into tree_.rules, which qx::EditRule changes, so the expected node text (old code
    // plus new name) is built first and used after the Refill to find where the rule ended up.
    const std::string text = EspaCodeOf(n.text) + ruleDlg_->Name();
    qx::EditRule(tree_, s.node, ruleDlg_->Name(), ruleDlg_->Rec());
    Refill();
    for (std::size_t i = 0; i < tree_.rules.size(); ++i)
        if (tree_.rules[i].text == text) Select(tv_regeln_, int(i));
    Changed();
}

void EspaPage::DeleteRuleNode() {
    const Selected s = SelectionOf(tv_regeln_);
    // The root cannot be deleted; a rule (level 1) is deleted whole, a target (level 2) is only
    // removed from its rule.
    if (s.level == 0) return;
    if (s.level == 1) qx::DeleteRule(tree_, s.node);
    if (s.level == 2) qx::RemoveTarget(tree_, s.node, s.child);
    Refill();
    Changed();
}

void EspaPage::NewGroup() {
    // Starts with an empty name, which the group dialog refuses, so a new group needs a name
    // before it is added.
    groupDlg_->Set("");
    if (!Run(*groupDlg_)) return;
    const EspaAdded added = AddGroup(tree_, groupDlg_->Name());
    if (Refuse(added.refusal)) return;
    Refill();
    Select(tv_Group_, added.index);
    Changed();
}

void EspaPage::EditGroup() {
    const Selected s = SelectionOf(tv_Group_);
    if (s.level != 1) {
        if (s.level == 0) NewGroup();
        return;
    }
    groupDlg_->Set(EspaNameOf(tree_.groups[std::size_t(s.node)].text));
    if (!Run(*groupDlg_)) return;
    // After renaming, the views are refilled without selecting the group again.
    RenameGroup(tree_, s.node, groupDlg_->Name());
    Refill();
    Changed();
}

void EspaPage::DeleteGroupNode() {
    const Selected s = SelectionOf(tv_Group_);
    if (s.level == 0) return;
    // Same level rule as for rules: level 1 deletes the group, level 2 removes one member.
    if (s.level == 1) qx::DeleteGroup(tree_, s.node);
    if (s.level == 2) qx::RemoveMember(tree_, s.node, s.child);
    Refill();
    Changed();
}

void EspaPage::RemoveMemberNode() {
    const Selected s = SelectionOf(tv_Group_);
    if (s.level != 2) return;
    RemoveMember(tree_, s.node, s.child);
    Refill();
    Changed();
}

void EspaPage::NewPager() {
    pagerDlg_->Set("", "");
    if (!Run(*pagerDlg_)) return;
    const EspaAdded added = AddPager(tree_, pagerDlg_->Name(), pagerDlg_->Number());
    if (Refuse(added.refusal)) return;
    Refill();
    // The index comes from AddPager; a row that does not exist leaves nothing current.
    LV_Pager_->setCurrentItem(LV_Pager_->topLevelItem(added.index));
    Changed();
}

void EspaPage::EditPager() {
    QTreeWidgetItem* it = LV_Pager_->currentItem();
    // currentItem can outlive a cleared selection, so both are checked; with no selected row,
    // editing starts a new pager.
    if (!it || LV_Pager_->selectedItems().isEmpty()) return NewPager();
    const int row = it->data(0, kNodeRole).toInt();
    pagerDlg_->Set(tree_.pagers[std::size_t(row)].name, tree_.pagers[std::size_t(row)].number);
    if (!Run(*pagerDlg_)) return;
    // qx::EditPager can refuse, for example a missing field; the views then stay as they were.
    if (Refuse(qx::EditPager(tree_, row, pagerDlg_->Name(), pagerDlg_->Number()))) return;
    Refill();
    LV_Pager_->setCurrentItem(LV_Pager_->topLevelItem(row));
    Changed();
}

void EspaPage::DeletePagerRow() {
    QTreeWidgetItem* it = LV_Pager_->currentItem();
    if (!it || LV_Pager_->selectedItems().isEmpty()) return;
    DeletePager(tree_, it->data(0, kNodeRole).toInt());
    Refill();
    Changed();
}

void EspaPage::EditPort() {
    // Port settings are edited straight in working_, not in tree_, so the views and status panels
    // do not change.
    portDlg_->LoadEspaData(working_->cfgPort, isEspaModule_);
    if (Run(*portDlg_)) portDlg_->SaveEspaData(working_->cfgPort);
}

void EspaPage::EditHeader() {
    headerDlg_->SetHeaders(tree_.headers, tree_.keyword);
    if (!Run(*headerDlg_)) return;
    // Headers and keyword go only into tree_; no view shows them, so there is no Refill.
    tree_.headers = headerDlg_->Headers();
    tree_.keyword = headerDlg_->Keyword();
}

void EspaPage::ResetEdits() {
    *working_ = *a_;
    tree_ = Record2Espa(*working_);
    Refill();
    Changed();
}

bool EspaPage::DropPagerOnGroup(int pager, int group) {
    // Any refusal leaves the tree and views as they are and reports the drop as not done.
    if (qx::DropPagerOnGroup(tree_, pager, group) != EspaRefusal::None) return false;
    Refill();
    Changed();
    return true;
}

bool EspaPage::DropPagerOnRule(int pager, int rule) {
    if (qx::DropPagerOnRule(tree_, pager, rule) != EspaRefusal::None) return false;
    Refill();
    Changed();
    return true;
}

bool EspaPage::DropGroupOnRule(int group, int rule) {
    if (qx::DropGroupOnRule(tree_, group, rule) != EspaRefusal::None) return false;
    Refill();
    Changed();
    return true;
}

// Pager rows may go onto groups and rules, groups onto rules; never onto anything else, and never
// past ten members or targets.
bool EspaPage::AcceptDrop(QTreeWidgetItem* target, QObject* source, bool apply, bool onRules) {
    // Only a rule or group node (level 1) can take a drop, never the root or a reference.
    if (!target || target->data(0, kLevelRole).toInt() != 1) return false;
    const int node = target->data(0, kNodeRole).toInt();
    const std::size_t refs = onRules ? tree_.rules[std::size_t(node)].targets.size()
                                     : tree_.groups[std::size_t(node)].members.size();
    // A full node refuses the drop while dragging as well as on release.
    if (refs >= std::size_t(kEspaTargetCount)) return false;
    // The drag source may be reported as the view or as its viewport, so both count.
    if (source == LV_Pager_ || source == LV_Pager_->viewport()) {
        // The dragged row is taken to be the pager list's current item.
        const QTreeWidgetItem* row = LV_Pager_->currentItem();
        if (!row) return false;
        const int pager = row->data(0, kNodeRole).toInt();
        // While dragging, a valid pager row over a non-full node is enough; nothing changes until
        // the drop.
        if (!apply) return true;
        return onRules ? DropPagerOnRule(pager, node) : DropPagerOnGroup(pager, node);
    }
    // Groups may go only onto rules, and only when a group node (level 1) is selected in the
    // groups tree.
    if (onRules && (source == tv_Group_ || source == tv_Group_->viewport())) {
        const Selected g = SelectionOf(tv_Group_);
        if (g.level != 1) return false;
        // A move test passes; on a drop the result is whatever DropGroupOnRule returns.
        return !apply || DropGroupOnRule(g.node, node);
    }
    // Any other source, such as the rules tree itself, is refused.
    return false;
}

}  // namespace qx::ui
