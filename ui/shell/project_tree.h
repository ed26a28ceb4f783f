#pragma once
// The project tree `tv_Main`: project node, devices node, one node per device and below it the pages
// the device's records call for. It follows the ProjectDocument through its observer and owns no data:
// every node carries the kind, device index and bus address of what it points at.
//
// Wiring for the main window (all calls on the GUI thread, as every document change must be):
//   - nodeSelected(kind, level, deviceIndex): SetMenuItemsEnable and show the page of the kind (or
//     the information list); ActiveNode() gives the target address. Emitted after the document's
//     active device is set and after the leave hook saved the pages of the node left; kind tUnknown
//     (level 0, index -1) when the tree was cleared: " Kein Projekt ".
//   - SetLeavePageHook: save the visible pages into the node left; return false to keep it selected.
//   - menuItemsChanged / contextMenuRequested: set the popup's act_New/act_Edit/act_Del visible, show it.
//   - act_New -> AddDevice(), act_Del -> DeleteDevice(); newProjectRequested() when there is no project.
//   - posted events -> HandleCommandEvent: DeviceConnected, ConnectionLost, RemoveDeferredNode, the
//     pages' ExternalProtocol, DisplayAreaSwitch, TextMode; SaveDisplayAreas emits
//     shownPageSaveRequested(); other events are ignored.
//   - InitTexte -> Relabel(lang); SetLogSink receives "I ", "E ", "D " lines for the log pane.
#include <QTreeWidget>
#include <functional>
#include <map>
#include <string>

#include "model/language.h"
#include "model/log_sink.h"
#include "model/project_document.h"
#include "model/project_tree_rules.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

class ProjectTree : public QTreeWidget {
    Q_OBJECT
public:
    // Either may be destroyed first; the tree's methods need the document alive.
    ProjectTree(ProjectDocument& document, UserDialogs& dialogs, QWidget* parent = nullptr);

    void SetLogSink(LogSink sink) { log_ = std::move(sink); }
    // Posts RemoveDeferredNode for the deferred removal; without a poster the tree calls itself back
    // through the event loop.
    void SetEventPoster(std::function<void(WindowEvent)> post) { postEvent_ = std::move(post); }
    // Saves the pages shown for `left`; false when a page refuses to be left.
    using LeavePageHook = std::function<bool(const TTreeNodeData& left)>;
    void SetLeavePageHook(LeavePageHook hook) { leaveHook_ = std::move(hook); }

    // Rebuilt from the document (also on its Reset): sorted, expanded, the connected or last device's
    // first page selected. An empty document without a loaded project clears the tree.
    void BuildProjectTree();
    void Clear();
    void Relabel(Lang lang);
    // Device names and icons from the records; ERR2011/ERR2010 when there are none.
    void RefreshDeviceNodes();
    void MarkConnectedDevice(int address);
    void UnmarkConnectedDevice();
    void SelectConnectedDevice();
    TreeMenuItems PopUpSelectMenuItems(TreeDataType kind);
    // Adds or removes the page of `kind` of the device `node` belongs to; value -1 asks the record.
    void UpdatePageNode(QTreeWidgetItem* node, TreeDataType kind, int value);
    void HandleCommandEvent(WindowEvent event);
    // act_New: false when nothing was added (no project, or the project is full: ERR1078 shown).
    bool AddDevice();
    // act_Del: removes the selected node's device; false for a node without a device.
    bool DeleteDevice();
    // Shows the current node again after its data arrived.
    void Redraw();

    // myNode_ActNode's data; tUnknown when nothing is shown.
    TTreeNodeData ActiveNode() const;
    int ConnectedAddress() const { return connectedAddress_; }
    TreeDataType SelectedNodeType() const { return selectedNodeType_; }

    static TTreeNodeData NodeDataOf(const QTreeWidgetItem* node);
    static int LevelOf(const QTreeWidgetItem* node);
    static TreeMarker MarkerOf(const QTreeWidgetItem* node);
    QTreeWidgetItem* DevicesNode() const;
    QTreeWidgetItem* DeviceNode(int deviceIndex) const;
    QTreeWidgetItem* PageNode(int deviceIndex, TreeDataType kind) const;

signals:
    void nodeSelected(int kind, int level, int deviceIndex);
    void menuItemsChanged(bool newVisible, bool editVisible, bool deleteVisible);
    void contextMenuRequested(const QPoint& globalPos);
    void newProjectRequested();
    void shownPageSaveRequested();

private:
    void OnDocumentChange(const ProjectDocument::Change& change);
    void OnCurrentChanged(QTreeWidgetItem* node);
    bool ListViewTreeInit(QTreeWidgetItem* node, bool force);
    void AddDeviceSubtree(int deviceIndex);
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TTreeNodeData& data, const QString& text);
    void RemovePageNode(QTreeWidgetItem* node);
    void RemoveDeviceNode(int deviceIndex);
    void ForgetNodesUnder(QTreeWidgetItem* node);
    void DeleteNode(QTreeWidgetItem* node);
    void UpdatePagesOnLeave(QTreeWidgetItem* left);
    void CheckDeviceAddress(QTreeWidgetItem* left);
    void SetMarker(QTreeWidgetItem* node, TreeMarker marker);
    void SetDeviceLook(QTreeWidgetItem* node);
    QIcon IconFor(int iconIndex, TreeMarker marker);
    void SortTree();
    void Log(char level, const std::string& line);
    void ForEachNode(const std::function<void(QTreeWidgetItem*)>& fn) const;
    int NodeCount() const;

    ProjectDocument& document_;
    UserDialogs& dialogs_;
    Lang lang_ = Lang::De;
    LogSink log_;
    std::function<void(WindowEvent)> postEvent_;
    LeavePageHook leaveHook_;
    std::map<std::pair<int, int>, QIcon> icons_;

    QTreeWidgetItem* actNode_ = nullptr;        // myNode_ActNode
    QTreeWidgetItem* oldNode_ = nullptr;        // myNode_Old
    QTreeWidgetItem* toDelete_ = nullptr;       // myNode_ToDelete
    QTreeWidgetItem* connectedNode_ = nullptr;  // myNode_ConnectedDevice
    TreeDataType selectedNodeType_ = tUnknown;
    int connectedAddress_ = 0;
    bool doNotChanging_ = false;
    bool reverting_ = false;
};

}  // namespace qx::ui
