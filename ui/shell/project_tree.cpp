/*
 * Shows a project as a tree: the project root, a devices node under it, one node per device, and
 * page nodes under each device. Every item keeps its kind, device index, address, marker and icon
 * index in user data roles, and NodeDataOf reads them back. The tree is built from ProjectDocument
 * and is then patched by the document's change notifications (reset, device added, removed or
 * changed). Selection changes pass through ListViewTreeInit, where a leave hook can refuse the
 * change and the selection is put back. actNode_, oldNode_, toDelete_ and connectedNode_ point
 * into the tree, so ForgetNodesUnder clears them before any node is deleted.
 */
#include "shell/project_tree.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "common/qt_seams.h"
#include "model/codepage.h"
#include "model/device_pages.h"
#include "model/program_messages.h"

namespace qx::ui {

namespace {

// All roles are stored on column 0, and enums are stored as ints.
constexpr int kKindRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kAddressRole = Qt::UserRole + 2;
constexpr int kMarkerRole = Qt::UserRole + 3;
constexpr int kIconRole = Qt::UserRole + 4;
// This size is used for the view's icon size, for the pixmaps and for placing the marker dot.
constexpr int kIconSize = 16;

// Sorting keeps devices in list order and pages in kind order.
class TreeNode : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // sortItems compares siblings through this override. The order comes from TreeNodeLess, given
    // this node's depth and the two kinds; label text plays no part.
    bool operator<(const QTreeWidgetItem& other) const override {
        return TreeNodeLess(ProjectTree::LevelOf(this), ProjectTree::NodeDataOf(this).kind,
                            ProjectTree::NodeDataOf(&other).kind);
    }
};

// The theme icon name is tried first; the current style's standard pixmap is the fallback.
struct IconSource {
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// By image number (project, devices, four device families, pages).
constexpr IconSource kIcons[] = {
    {"document-properties", QStyle::SP_FileDialogDetailedView},
    {"network-wired", QStyle::SP_DirIcon},
    {"dialog-question", QStyle::SP_ComputerIcon},
    {"video-display", QStyle::SP_DesktopIcon},
    {"drive-harddisk", QStyle::SP_DriveHDIcon},
    {"network-server", QStyle::SP_DriveNetIcon},
    {"document-edit", QStyle::SP_FileDialogInfoView},
    {"preferences-system", QStyle::SP_FileDialogContentsView},
    {"format-justify-left", QStyle::SP_FileIcon},
    {"view-grid", QStyle::SP_FileDialogListView},
    {"view-list-details", QStyle::SP_FileDialogDetailedView},
    {"network-transmit", QStyle::SP_DriveNetIcon},
    {"network-workgroup", QStyle::SP_DriveNetIcon},
};

// True when node is root itself or lies anywhere below it; a null node gives false.
bool IsWithin(const QTreeWidgetItem* node, const QTreeWidgetItem* root) {
    for (; node; node = node->parent())
        if (node == root) return true;
    return false;
}

}  // namespace

ProjectTree::ProjectTree(ProjectDocument& document, UserDialogs& dialogs, QWidget* parent)
    : QTreeWidget(parent), document_(document), dialogs_(dialogs) {
    setObjectName(QStringLiteral("tv_Main"));
    setAccessibleName(FromCore(kTreeProject.in(lang_)));
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(kIconSize, kIconSize));
    // Labels are never edited in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentChanged(current); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right-click on an item selects it first, so the menu flags computed next belong to the
        // clicked node. A click on empty space keeps the current node.
        if (QTreeWidgetItem* at = itemAt(pos)) setCurrentItem(at);
        PopUpSelectMenuItems(NodeDataOf(currentItem()).kind);
        emit contextMenuRequested(viewport()->mapToGlobal(pos));
    });
    // The main window's document dies before its child widgets: the tree never reaches back into it
    // when it goes, and a document that outlives the tree finds the guard empty.
    document_.AddObserver([self = QPointer<ProjectTree>(this)](const ProjectDocument::Change& c) {
        if (self) self->OnDocumentChange(c);
    });
    // The tree starts with whatever the document holds at construction.
    BuildProjectTree();
}

// ---- node data ----

TTreeNodeData ProjectTree::NodeDataOf(const QTreeWidgetItem* node) {
    // Null items and items without a kind role give a default-constructed TTreeNodeData.
    if (!node || !node->data(0, kKindRole).isValid()) return {};
    return {static_cast<TreeDataType>(node->data(0, kKindRole).toInt()), node->data(0, kIndexRole).toInt(),
            node->data(0, kAddressRole).toInt()};
}

int ProjectTree::LevelOf(const QTreeWidgetItem* node) {
    // The count starts at -1 and adds one per node up the chain, so the project root is 0, the
    // devices node 1, a device 2 and a page 3; null gives -1.
    int level = -1;
    for (; node; node = node->parent()) ++level;
    return level;
}

TreeMarker ProjectTree::MarkerOf(const QTreeWidgetItem* node) {
    return node ? static_cast<TreeMarker>(node->data(0, kMarkerRole).toInt()) : TreeMarker::None;
}

TTreeNodeData ProjectTree::ActiveNode() const { return NodeDataOf(actNode_); }

QTreeWidgetItem* ProjectTree::DevicesNode() const {
    // BuildProjectTree adds the devices node as the project root's only child.
    QTreeWidgetItem* project = topLevelItem(0);
    return project && project->childCount() > 0 ? project->child(0) : nullptr;
}

QTreeWidgetItem* ProjectTree::DeviceNode(int deviceIndex) const {
    QTreeWidgetItem* devices = DevicesNode();
    // The match is on the stored device index, not the row, because RemoveDeviceNode renumbers the
    // indexes.
    for (int i = 0; devices && i < devices->childCount(); ++i)
        if (NodeDataOf(devices->child(i)).deviceIndex == deviceIndex) return devices->child(i);
    return nullptr;
}

QTreeWidgetItem* ProjectTree::PageNode(int deviceIndex, TreeDataType kind) const {
    QTreeWidgetItem* device = DeviceNode(deviceIndex);
    for (int i = 0; device && i < device->childCount(); ++i)
        if (NodeDataOf(device->child(i)).kind == kind) return device->child(i);
    return nullptr;
}

void ProjectTree::ForEachNode(const std::function<void(QTreeWidgetItem*)>& fn) const {
    // QTreeWidgetItemIterator needs a non-const tree. It visits every item in pre-order, collapsed
    // ones included.
    for (QTreeWidgetItemIterator it(const_cast<ProjectTree*>(this)); *it; ++it) fn(*it);
}

int ProjectTree::NodeCount() const {
    int n = 0;
    ForEachNode([&](QTreeWidgetItem*) { ++n; });
    return n;
}

// ---- building ----

QTreeWidgetItem* ProjectTree::AddNode(QTreeWidgetItem* parent, const TTreeNodeData& data, const QString& text) {
    // Using TreeNode makes sorting go through its operator<.
    auto* node = parent ? new TreeNode(parent) : new TreeNode(this);
    node->setData(0, kKindRole, static_cast<int>(data.kind));
    node->setData(0, kIndexRole, data.deviceIndex);
    node->setData(0, kAddressRole, data.deviceAddress);
    node->setText(0, text);
    node->setData(0, kIconRole, TreeIconIndex(data.kind));
    // SetMarker builds the icon from kIconRole, so that role must be set first.
    SetMarker(node, TreeMarker::None);
    return node;
}

void ProjectTree::Clear() {
    // The stored pointers are cleared before clear() deletes the items they point to.
    actNode_ = oldNode_ = toDelete_ = connectedNode_ = nullptr;
    doNotChanging_ = false;
    {
        // With signals blocked, deleting the items fires no currentItemChanged. The nodeSelected
        // emitted afterwards tells listeners that nothing is selected.
        const QSignalBlocker block(this);
        clear();
    }
    emit nodeSelected(tUnknown, 0, -1);
}

void ProjectTree::BuildProjectTree() {
    Clear();
    const ProjectState& s = document_.state();
    // Without a loaded project or any device the tree stays empty, and AddDevice reads an empty
    // tree as "no project".
    if (!s.loaded && s.devices.empty()) return;
    {
        // Selection changes made while building never reach OnCurrentChanged.
        const QSignalBlocker block(this);
        QTreeWidgetItem* project = AddNode(nullptr, {tProject, -1, -1}, FromCore(kTreeProject.in(lang_)));
        AddNode(project, {tDevices, -1, -1}, FromCore(kTreeDevices.in(lang_)));
        for (int i = 0; i < document_.deviceCount(); ++i) AddDeviceSubtree(i);
        SortTree();
        expandAll();
    }
    // These run after the blocker is gone, so the selection made here goes through the normal
    // selection path.
    MarkConnectedDevice(connectedAddress_);
    SelectConnectedDevice();
}

void ProjectTree::AddDeviceSubtree(int deviceIndex) {
    QTreeWidgetItem* devices = DevicesNode();
    if (!devices || deviceIndex < 0 || deviceIndex >= document_.deviceCount()) return;
    const DeviceList& list = document_.state().devices;
    // The text starts empty; SetDeviceLook fills in the label and icon from the device data.
    QTreeWidgetItem* device = AddNode(devices, TreeNodeDataOf(tDevice, deviceIndex, list), {});
    SetDeviceLook(device);
    for (TreeDataType page : PagesOf(document_.device(deviceIndex)))
        AddNode(device, TreeNodeDataOf(page, deviceIndex, list), FromCore(TreeLabel(page).in(lang_)));
}

void ProjectTree::SetDeviceLook(QTreeWidgetItem* node) {
    const int index = NodeDataOf(node).deviceIndex;
    if (index < 0 || index >= document_.deviceCount()) return;
    const TDeviceData& d = document_.device(index);
    node->setText(0, FromCore(DeviceLabel(d, lang_)));
    node->setData(0, kIconRole, DeviceIconIndex(d.cfg.deviceInfo.DeviceType));
    // The current marker is applied again so the new icon index also gets its dot.
    SetMarker(node, MarkerOf(node));
}

void ProjectTree::SortTree() { sortItems(0, Qt::AscendingOrder); }

void ProjectTree::Relabel(Lang lang) {
    lang_ = lang;
    setAccessibleName(FromCore(kTreeProject.in(lang_)));
    ForEachNode([this](QTreeWidgetItem* node) {
        const TreeDataType kind = NodeDataOf(node).kind;
        // Device labels come from the device data; every other label comes from the node's kind.
        if (kind == tDevice) SetDeviceLook(node);
        else node->setText(0, FromCore(TreeLabel(kind).in(lang_)));
        SetMarker(node, MarkerOf(node));
    });
}

void ProjectTree::RefreshDeviceNodes() {
    QTreeWidgetItem* devices = DevicesNode();
    // An empty tree and a devices node without children are logged as different errors; the
    // refresh loop then runs over whatever devices exist.
    if (topLevelItemCount() == 0) Log('E', kErr2010NoDevices.in(lang_));
    else if (!devices || devices->childCount() == 0) Log('E', kErr2011NoDevice.in(lang_));
    for (int i = 0; devices && i < devices->childCount(); ++i) SetDeviceLook(devices->child(i));
}

// ---- markers and icons ----

QIcon ProjectTree::IconFor(int iconIndex, TreeMarker marker) {
    // An index outside the table gives a null icon.
    if (iconIndex < 0 || iconIndex >= static_cast<int>(std::size(kIcons))) return {};
    // try_emplace inserts an empty slot for the (icon, marker) key; `fresh` says whether it still
    // has to be painted.
    auto [it, fresh] = icons_.try_emplace({iconIndex, static_cast<int>(marker)});
    if (!fresh) return it->second;
    const IconSource& src = kIcons[iconIndex];
    QPixmap pm = QIcon::fromTheme(QString::fromLatin1(src.theme), style()->standardIcon(src.fallback))
                     .pixmap(kIconSize, kIconSize);
    // The dot sits bottom-right: with a size of 16 the 8-pixel circle spans 7.5 to 15.5. It is
    // green for Connected and blue for any other non-None marker.
    if (marker != TreeMarker::None) {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(marker == TreeMarker::Connected ? QColor(0x1e, 0x9e, 0x3a) : QColor(0x1f, 0x5f, 0xd0));
        p.drawEllipse(QRectF(kIconSize - 8.5, kIconSize - 8.5, 8, 8));
    }
    it->second = QIcon(pm);
    return it->second;
}

void ProjectTree::SetMarker(QTreeWidgetItem* node, TreeMarker marker) {
    if (!node) return;
    node->setData(0, kMarkerRole, static_cast<int>(marker));
    node->setIcon(0, IconFor(node->data(0, kIconRole).toInt(), marker));
    // The marker is also given as an accessible description, because the dot alone is only visual.
    const Text* said = marker == TreeMarker::Connected ? &kTreeMarkerConnected
                       : marker == TreeMarker::Shown   ? &kTreeMarkerShown
                                                       : nullptr;
    node->setData(0, Qt::AccessibleDescriptionRole, said ? FromCore(said->in(lang_)) : QString());
}

void ProjectTree::MarkConnectedDevice(int address) {
    // The old connected node loses its dot first. The address is stored even when no node matches,
    // so later rebuilds and selections apply it again.
    if (connectedNode_) SetMarker(connectedNode_, TreeMarker::None);
    connectedNode_ = nullptr;
    connectedAddress_ = address;
    QTreeWidgetItem* devices = DevicesNode();
    // Addresses below 1 leave no device marked.
    if (!devices || address < 1) return;
    for (int i = 0; i < devices->childCount(); ++i) {
        if (NodeDataOf(devices->child(i)).deviceAddress != address) continue;
        connectedNode_ = devices->child(i);
        SetMarker(connectedNode_, TreeMarker::Connected);
        // Only the first device with this address is marked.
        return;
    }
}

void ProjectTree::UnmarkConnectedDevice() {
    connectedAddress_ = 0;
    if (connectedNode_) SetMarker(connectedNode_, TreeMarker::None);
    connectedNode_ = nullptr;
}

void ProjectTree::SelectConnectedDevice() {
    // A built tree with fewer than three nodes holds only the project root and the devices node,
    // so there is no device to select.
    if (NodeCount() < 3) return;
    QTreeWidgetItem* device = connectedNode_;
    if (!device) {
        QTreeWidgetItem* last = nullptr;
        // With no connected device, the last node in pre-order is the last device's last page,
        // whose parent is that device. If the last device has no pages, the last node is the
        // device itself and its parent is the devices node.
        ForEachNode([&](QTreeWidgetItem* n) { last = n; });
        device = last->parent();
    }
    if (!device) return;
    // The device's first page is selected, or the node itself when it has no children.
    setCurrentItem(device->childCount() > 0 ? device->child(0) : device);
}

TreeMenuItems ProjectTree::PopUpSelectMenuItems(TreeDataType kind) {
    // The kind is remembered, and the menu's new, edit and delete flags are broadcast.
    selectedNodeType_ = kind;
    const TreeMenuItems items = PopUpMenuItemsOf(kind);
    emit menuItemsChanged(items.newItem, items.edit, items.del);
    return items;
}

// ---- selection ----

void ProjectTree::OnCurrentChanged(QTreeWidgetItem* node) {
    // The guard ignores the signal caused by putting the selection back below.
    if (reverting_) return;
    if (node) PopUpSelectMenuItems(NodeDataOf(node).kind);
    // Only a refusal by the leave hook returns false and sets doNotChanging_. In that case the
    // selection moves back to actNode_, which already points at the old node again.
    if (ListViewTreeInit(node, false) || !doNotChanging_) return;
    doNotChanging_ = false;
    reverting_ = true;
    setCurrentItem(actNode_);
    reverting_ = false;
}

// With force set, the same node passes the early return, so the page is announced again.
void ProjectTree::Redraw() { ListViewTreeInit(actNode_, true); }

bool ProjectTree::ListViewTreeInit(QTreeWidgetItem* node, bool force) {
    if (!node) {
        emit nodeSelected(tUnknown, 0, -1);
        return true;
    }
    // Reselecting the same node without force changes nothing.
    if (node == actNode_ && !force) return true;
    // The connected marker is applied again on every selection, since nodes may have been rebuilt
    // or renumbered since it was set.
    MarkConnectedDevice(connectedAddress_);
    actNode_ = node;
    const TTreeNodeData data = NodeDataOf(node);
    if (data.kind == tUnknown) return true;
    // The document's active device switches before the leave hook runs, and is switched back if
    // the hook refuses.
    if (data.deviceIndex >= 0) document_.SetActiveDevice(data.deviceIndex);
    if (oldNode_ && oldNode_ != node) {
        if (leaveHook_ && !leaveHook_(NodeDataOf(oldNode_))) {
            actNode_ = oldNode_;
            if (NodeDataOf(oldNode_).deviceIndex >= 0) document_.SetActiveDevice(NodeDataOf(oldNode_).deviceIndex);
            doNotChanging_ = true;
            return false;
        }
        CheckDeviceAddress(oldNode_);
    }
    // The Shown dot moves from the old node to the new one, but it never replaces a Connected dot.
    // On the first selection oldNode_ is null, so its level is -1 and this step is skipped.
    if (LevelOf(oldNode_) >= kTreeLevelDevice && MarkerOf(oldNode_) == TreeMarker::Shown)
        SetMarker(oldNode_, TreeMarker::None);
    if (LevelOf(node) >= kTreeLevelDevice && MarkerOf(node) != TreeMarker::Connected)
        SetMarker(node, TreeMarker::Shown);
    // This runs before oldNode_ is overwritten, so it still sees the node being left.
    UpdatePagesOnLeave(oldNode_);
    oldNode_ = node;
    emit nodeSelected(data.kind, LevelOf(node), data.deviceIndex);
    return true;
}

void ProjectTree::UpdatePagesOnLeave(QTreeWidgetItem* left) {
    if (LevelOf(left) < kTreeLevelDevice) return;
    // The device node outlives the page updates; the page left may not.
    QTreeWidgetItem* device = LevelOf(left) == kTreeLevelPage ? left->parent() : left;
    for (TreeDataType kind : PageKindsCheckedOnLeave()) UpdatePageNode(device, kind, -1);
}

void ProjectTree::CheckDeviceAddress(QTreeWidgetItem* left) {
    const TTreeNodeData data = NodeDataOf(left);
    // Only leaving a device configuration page can change a device's address.
    if (data.kind != tDevConfig || data.deviceIndex < 0 || data.deviceIndex >= document_.deviceCount()) return;
    QTreeWidgetItem* device = left->parent();
    const int stored = NodeDataOf(device).deviceAddress;
    // When the configured address differs from the stored one, the device node and all its pages
    // take the new address, so MarkConnectedDevice finds them by it.
    const int now = document_.device(data.deviceIndex).cfg.deviceConf.cVexoAdr;
    if (now == stored) return;
    Log('D', Fmt(kDbg2012AddressChanged, lang_, stored, now));
    device->setData(0, kAddressRole, now);
    for (int i = 0; i < device->childCount(); ++i) device->child(i)->setData(0, kAddressRole, now);
}

// ---- page nodes ----

void ProjectTree::UpdatePageNode(QTreeWidgetItem* node, TreeDataType kind, int value) {
    const int level = LevelOf(node);
    // A null node has level -1, so it fails the level test before any dereference.
    if (!node || level < kTreeLevelDevice || !IsPageKind(kind)) return;
    // Either a device or one of its pages may be passed; for a page, its device is used.
    QTreeWidgetItem* device = level == kTreeLevelPage ? node->parent() : node;
    const int index = NodeDataOf(device).deviceIndex;
    if (index < 0 || index >= document_.deviceCount()) return;
    QTreeWidgetItem* page = nullptr;
    for (int i = 0; i < device->childCount() && !page; ++i)
        if (NodeDataOf(device->child(i)).kind == kind) page = device->child(i);
    // The document decides: a page that should exist but has no node is added, and a node whose
    // page should not exist is removed.
    const bool present = HasPage(document_.device(index), kind, value);
    if (present && !page) {
        AddNode(device, TreeNodeDataOf(kind, index, document_.state().devices),
                FromCore(TreeLabel(kind, TreeLabelSet::AddedWhileEditing).in(lang_)));
        // The tree is re-sorted so the new page takes its place in kind order.
        SortTree();
    } else if (!present && page) {
        RemovePageNode(page);
    }
}

void ProjectTree::RemovePageNode(QTreeWidgetItem* node) {
    // Nodes other than the active one are deleted at once. The active one is only remembered in
    // toDelete_ and deleted from the event loop, after the current call chain has returned.
    if (node != actNode_) return DeleteNode(node);
    toDelete_ = node;
    const WindowEvent remove{WindowEventKind::RemoveDeferredNode};
    // The posting hook is used if one is set; otherwise a zero-delay timer calls the handler
    // directly.
    if (postEvent_) postEvent_(remove);
    else QTimer::singleShot(0, this, [this, remove] { HandleCommandEvent(remove); });
}

void ProjectTree::ForgetNodesUnder(QTreeWidgetItem* node) {
    // Every stored pointer that lies inside the subtree is nulled, so none is left dangling after
    // the delete.
    for (QTreeWidgetItem** ref : {&actNode_, &oldNode_, &toDelete_, &connectedNode_})
        if (IsWithin(*ref, node)) *ref = nullptr;
}

void ProjectTree::DeleteNode(QTreeWidgetItem* node) {
    ForgetNodesUnder(node);
    delete node;
}

void ProjectTree::HandleCommandEvent(WindowEvent event) {
    switch (event.kind) {
        case WindowEventKind::DeviceConnected: MarkConnectedDevice(event.value); return;
        case WindowEventKind::ConnectionLost: UnmarkConnectedDevice(); return;
        case WindowEventKind::RemoveDeferredNode:
            // toDelete_ may have been cleared in the meantime by ForgetNodesUnder or Clear, and
            // then nothing is deleted.
            if (toDelete_) DeleteNode(toDelete_);
            return;
        case WindowEventKind::SaveDisplayAreas: emit shownPageSaveRequested(); return;
        default: break;
    }
    // Every other event updates the pages of the node selected last.
    for (TreeDataType kind : PageKindsOfEvent(event.kind)) UpdatePageNode(oldNode_, kind, event.value);
}

// ---- devices ----

bool ProjectTree::AddDevice() {
    // An empty tree means there is no project, so a new one is requested instead.
    if (topLevelItemCount() == 0) {
        emit newProjectRequested();
        return false;
    }
    if (document_.deviceCount() >= kMaxProjectDevices) {
        dialogs_.Error(Fmt(kErr1078ProjectFull, lang_, kMaxProjectDevices));
        return false;
    }
    Log('I', Fmt(kInf0004NewDevice, lang_, document_.deviceCount()));
    const int index = document_.AddDevice();
    // The node exists here only if the document's change notification has already added it;
    // otherwise nothing is selected.
    if (QTreeWidgetItem* device = DeviceNode(index)) {
        device->setExpanded(true);
        setCurrentItem(device);
    }
    return true;
}

bool ProjectTree::DeleteDevice() {
    // The device index comes from the current device or page node; the project root and the
    // devices node carry -1.
    const int index = NodeDataOf(currentItem()).deviceIndex;
    if (index < 0 || index >= document_.deviceCount()) return false;
    Log('I', Fmt(kInf0005DeleteDevice, lang_, index));
    // The tree itself is updated by the resulting DeviceRemoved notification.
    document_.DeleteDevice(index);
    return true;
}

void ProjectTree::RemoveDeviceNode(int deviceIndex) {
    QTreeWidgetItem* device = DeviceNode(deviceIndex);
    if (!device) return;
    // The pages of the removed device must not be saved into the device that takes its place.
    ForgetNodesUnder(device);
    // Nodes inside the removed subtree get index -1, and later devices shift down by one. For
    // example, removing device 1 of 0 to 3 renumbers 2 to 1 and 3 to 2.
    ForEachNode([&](QTreeWidgetItem* n) {
        const int index = NodeDataOf(n).deviceIndex;
        if (IsWithin(n, device)) n->setData(0, kIndexRole, -1);
        else if (index > deviceIndex) n->setData(0, kIndexRole, index - 1);
    });
    // If the selection lies inside the removed device, it moves before the delete, using the
    // renumbered indexes. oldNode_ was already cleared, so no leave hook or page update runs for
    // the removed pages.
    if (IsWithin(currentItem(), device)) {
        const int next = DeviceSelectedAfterDelete(deviceIndex, document_.deviceCount());
        setCurrentItem(next < 0 ? DevicesNode() : DeviceNode(next));
    }
    DeleteNode(device);
}

void ProjectTree::OnDocumentChange(const ProjectDocument::Change& change) {
    using K = ProjectDocument::ChangeKind;
    switch (change.kind) {
        case K::Reset: BuildProjectTree(); break;
        case K::DeviceAdded:
            // The subtree is added before marking, so a new device that has the connected address
            // gets its dot.
            AddDeviceSubtree(change.device);
            if (QTreeWidgetItem* device = DeviceNode(change.device)) {
                device->setExpanded(true);
                MarkConnectedDevice(connectedAddress_);
            }
            break;
        case K::DeviceRemoved: RemoveDeviceNode(change.device); break;
        case K::DeviceChanged:
            if (QTreeWidgetItem* device = DeviceNode(change.device)) SetDeviceLook(device);
            break;
        default: break;
    }
}

// The level character and a space come before the line, so 'E' yields a line starting with "E ".
void ProjectTree::Log(char level, const std::string& line) { Emit(log_, std::string(1, level) + " " + line); }

}  // namespace qx::ui
