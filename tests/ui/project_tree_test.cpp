// The project tree over a three-device document: building, labels, markers, add and delete, the page
// nodes that follow the pages' command events, the deferred removal and the leave hook.
#include "shell/project_tree.h"

#include <QApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "model/codepage.h"
#include "screenshot.h"

namespace qx {
// Kinds by number in failure messages.
inline void PrintTo(TreeDataType k, std::ostream* os) { *os << static_cast<int>(k); }
}  // namespace qx

namespace qx::ui {
namespace {

using Kinds = std::vector<TreeDataType>;

// Builds a device with new-device defaults and a name converted from UTF-8 to code page 1252, so
// "Gerät Süd" keeps its umlauts. The address is narrowed to uint8_t, and set is applied last to
// add type-specific fields.
std::unique_ptr<TDeviceData> Device(const std::string& utf8Name, int address, const std::function<void(TDeviceData&)>& set) {
    auto d = std::make_unique<TDeviceData>();
    ApplyNewDeviceDefaults(*d, NewDeviceNames{});
    d->cfg.deviceInfo.DeviceName = Utf8ToCp1252(utf8Name);
    d->cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(address);
    set(*d);
    return d;
}

// Names out of alphabetical order, so a sort by text would show.
ProjectState ThreeDevices() {
    ProjectState s;
    s.loaded = true;
    // These settings decide each device's extra pages: the first test expects FAT texts and LZ for
    // this one, display areas and ESPA for the second, and the Zelvarq page for the third.
    s.devices.push_back(Device("Zentrale Nord", 3, [](TDeviceData& d) {
        d.cfg.deviceInfo.ShortH = "BOSC";
        d.cfg.msgConf.cAppPlugPlay = 2;
    }));
    s.devices.push_back(Device("Alpha", 5, [](TDeviceData& d) {
        d.cfg.deviceConf.cExtDevice = 1;
        d.cfg.msgConf.cAppSys2 = 0x02;
    }));
    s.devices.push_back(Device("Gerät Süd", 7, [](TDeviceData& d) { d.cfg.deviceConf.cExtDevice = 4; }));
    return s;
}

class ProjectTreeTest : public ::testing::Test {
protected:
    ProjectTreeTest() {
        // Members are built before the constructor body, so the tree already exists when Reset
        // runs and builds from it. The log sink and poster are hooked only afterwards, so nothing
        // from that first build is captured.
        document.Reset(ThreeDevices(), "drei.qpf");
        tree.SetLogSink([this](const std::string& l) { log.push_back(l); });
        tree.SetEventPoster([this](WindowEvent e) { posted.push_back(e); });
    }

    // Column-0 texts of the children in order; an empty list when parent is null.
    QStringList Texts(QTreeWidgetItem* parent) const {
        QStringList t;
        for (int i = 0; parent && i < parent->childCount(); ++i) t << parent->child(i)->text(0);
        return t;
    }
    // Page kinds of one device in tree order; empty when the device node is missing.
    Kinds PageKinds(int device) const {
        Kinds k;
        QTreeWidgetItem* node = tree.DeviceNode(device);
        for (int i = 0; node && i < node->childCount(); ++i) k.push_back(ProjectTree::NodeDataOf(node->child(i)).kind);
        return k;
    }
    void Select(int device, TreeDataType kind) {
        // tDevice selects the device node itself; any other kind selects that page node of the
        // device. The ASSERT returns from this void helper on failure.
        QTreeWidgetItem* node = kind == tDevice ? tree.DeviceNode(device) : tree.PageNode(device, kind);
        ASSERT_NE(node, nullptr);
        tree.setCurrentItem(node);
    }
    void Store(int device, const std::function<void(TDeviceData&)>& set) {
        // Copies the device record, edits it and stores it through the document, as a page edit
        // would, so the tree reacts as it would in use.
        TDeviceData d = document.device(device);
        set(d);
        document.StoreIfChanged(device, d);
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    ProjectDocument document;
    ScriptedDialogs dialogs;
    ProjectTree tree{document, dialogs};
    std::vector<std::string> log;
    std::vector<WindowEvent> posted;
};

TEST_F(ProjectTreeTest, BuildsTheDocumentInListOrderWithEachDevicesPagesAndRelabels) {
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Projekt"));
    EXPECT_EQ(tree.DevicesNode()->text(0), QStringLiteral("Geräte"));
    // Devices of one type look alike by name: the address tells them apart.
    EXPECT_EQ(Texts(tree.DevicesNode()), (QStringList{"Zentrale Nord (Adr. 3)", "Alpha (Adr. 5)", "Gerät Süd (Adr. 7)"}));
    EXPECT_EQ(PageKinds(0), (Kinds{tDevData, tDevConfig, tMsgConfig, tFatTexte, tLzCode}));
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tBereiche, tEspaCfg}));
    EXPECT_EQ(PageKinds(2), (Kinds{tDevData, tDevConfig, tMsgConfig, tZelvarqCfg}));
    EXPECT_EQ(Texts(tree.DeviceNode(0)), (QStringList{"Geräte Daten", "Geräte Konfiguration", "Meldungs Konfiguration",
                                                      "Meldungs Texte", "LZ Zuweisung"}));
    // The node data holds kind, device index and bus address: the third device is index 2 at
    // address 7.
    EXPECT_EQ(ProjectTree::NodeDataOf(tree.PageNode(2, tZelvarqCfg)), (TTreeNodeData{tZelvarqCfg, 2, 7}));
    EXPECT_EQ(ProjectTree::LevelOf(tree.PageNode(2, tZelvarqCfg)), 3);
    EXPECT_TRUE(tree.DeviceNode(1)->isExpanded());
    // Nothing connected: the last device's first page is selected and its device is active.
    EXPECT_EQ(tree.currentItem(), tree.PageNode(2, tDevData));
    EXPECT_EQ(document.state().activeDevice, 2);
    EXPECT_EQ(ProjectTree::MarkerOf(tree.PageNode(2, tDevData)), TreeMarker::Shown);

    // Relabel changes both the page texts and the address suffix, from "Adr." to "addr.".
    tree.Relabel(Lang::En);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Project"));
    EXPECT_EQ(tree.DevicesNode()->text(0), QStringLiteral("Devices"));
    EXPECT_EQ(Texts(tree.DevicesNode()), (QStringList{"Zentrale Nord (addr. 3)", "Alpha (addr. 5)", "Gerät Süd (addr. 7)"}));
    EXPECT_EQ(Texts(tree.DeviceNode(1)), (QStringList{"Device Data", "Device Configuration", "Message Configuration",
                                                      "FAT Display Areas", "ESPA Interface"}));
}

TEST_F(ProjectTreeTest, ConnectedDeviceIsMarkedSelectedAndUnmarked) {
    // The event carries a bus address, not an index: address 5 is Alpha, device 1.
    tree.HandleCommandEvent({WindowEventKind::DeviceConnected, 5});
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(1)), TreeMarker::Connected);
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(0)), TreeMarker::None);
    tree.SelectConnectedDevice();
    EXPECT_EQ(tree.currentItem(), tree.PageNode(1, tDevData));
    // Selecting the connected device keeps its marker.
    Select(1, tDevice);
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(1)), TreeMarker::Connected);
    // A rebuilt tree marks it again.
    document.Reset(ThreeDevices(), "drei.qpf");
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(1)), TreeMarker::Connected);
    EXPECT_EQ(tree.currentItem(), tree.PageNode(1, tDevData));

    tree.HandleCommandEvent({WindowEventKind::DeviceConnected, 3});
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(0)), TreeMarker::Connected);
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(1)), TreeMarker::None);
    Select(0, tLzCode);
    tree.resize(280, 440);
    SaveScreenshot(tree, QStringLiteral("project_tree"));
    // ConnectionLost clears every marker and sets the connected address to 0.
    tree.HandleCommandEvent({WindowEventKind::ConnectionLost});
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(0)), TreeMarker::None);
    EXPECT_EQ(tree.ConnectedAddress(), 0);
    // Neither 0 nor 31 matches any device's address (3, 5, 7), so no node may become marked.
    tree.MarkConnectedDevice(0);
    tree.MarkConnectedDevice(31);
    for (int i = 0; i < 3; ++i) EXPECT_NE(ProjectTree::MarkerOf(tree.DeviceNode(i)), TreeMarker::Connected);
}

TEST_F(ProjectTreeTest, AddDeviceSelectsItAndDeleteMovesTheSelectionToTheDeviceInItsPlace) {
    QSignalSpy selected(&tree, &ProjectTree::nodeSelected);
    ASSERT_TRUE(tree.AddDevice());
    EXPECT_TRUE(document.changed());
    EXPECT_TRUE(Logged("I INF0004 Konfiguration Neu Gerät Id 3"));
    ASSERT_EQ(tree.DevicesNode()->childCount(), 4);
    EXPECT_EQ(tree.currentItem(), tree.DeviceNode(3));
    EXPECT_TRUE(tree.DeviceNode(3)->isExpanded());
    // nodeSelected carries kind, tree level and device index: the new device node is at level 2
    // with index 3.
    EXPECT_EQ(selected.last(), (QVariantList{int(tDevice), 2, 3}));
    EXPECT_EQ(document.state().activeDevice, 3);

    std::vector<TTreeNodeData> left;
    // The hook records every page the tree asks to leave; clearing after each Select keeps only
    // the calls made by the delete.
    tree.SetLeavePageHook([&](const TTreeNodeData& n) {
        left.push_back(n);
        return true;
    });
    Select(0, tDevConfig);
    left.clear();
    Select(0, tDevice);
    left.clear();
    // Deletes device 0, the selected device node.
    ASSERT_TRUE(tree.DeleteDevice());
    EXPECT_TRUE(Logged("I INF0005 Konfiguration Lösche Gerät Id 0"));
    // The removed device's pages are not saved into the device that took its index.
    EXPECT_TRUE(left.empty());
    // The survivors move up one place, and the added device keeps its default name and address.
    EXPECT_EQ(Texts(tree.DevicesNode()), (QStringList{"Alpha (Adr. 5)", "Gerät Süd (Adr. 7)", "Unbekannt (Adr. 1)"}));
    for (int i = 0; i < 3; ++i) {
        // Indices are renumbered on both the device nodes and their first page nodes, so no node
        // keeps a stale index.
        EXPECT_EQ(ProjectTree::NodeDataOf(tree.DeviceNode(i)).deviceIndex, i);
        EXPECT_EQ(ProjectTree::NodeDataOf(tree.DevicesNode()->child(i)->child(0)).deviceIndex, i);
    }
    EXPECT_EQ(tree.currentItem(), tree.DeviceNode(0));
    EXPECT_EQ(tree.currentItem()->text(0), QStringLiteral("Alpha (Adr. 5)"));
    EXPECT_EQ(document.state().activeDevice, 0);

    Select(2, tDevData);
    // Deleting from a page node removes that page's device, index 2; the selection moves to index
    // 1, now the last device.
    ASSERT_TRUE(tree.DeleteDevice());
    EXPECT_EQ(tree.currentItem(), tree.DeviceNode(1));
    EXPECT_EQ(document.deviceCount(), 2);

    tree.setCurrentItem(tree.topLevelItem(0));
    // With the project root selected there is no device to delete, so DeleteDevice refuses and the
    // count stays 2.
    EXPECT_FALSE(tree.DeleteDevice());
    EXPECT_EQ(document.deviceCount(), 2);
}

TEST_F(ProjectTreeTest, AddDeviceOnAFullOrMissingProjectAddsNothing) {
    while (document.deviceCount() < kMaxProjectDevices) document.AddDevice();
    EXPECT_FALSE(tree.AddDevice());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Error);
    // rfind with start 0 checks that the error text begins with this message.
    EXPECT_EQ(dialogs.shown[0].text.rfind("ERR1078 Das Projekt enthält bereits 32 Geräte", 0), 0u);
    EXPECT_EQ(tree.DevicesNode()->childCount(), kMaxProjectDevices);

    // An empty, unloaded state leaves no nodes at all; AddDevice then asks for a new project
    // instead of adding.
    document.Reset(ProjectState{}, "");
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    QSignalSpy wanted(&tree, &ProjectTree::newProjectRequested);
    EXPECT_FALSE(tree.AddDevice());
    EXPECT_EQ(wanted.count(), 1);
    EXPECT_EQ(document.deviceCount(), 0);
}

TEST_F(ProjectTreeTest, CommandEventsAddAndRemovePageNodesOfTheShownDevice) {
    tree.Relabel(Lang::En);
    Select(1, tMsgConfig);
    // TextMode 2 on the shown device adds the texts page between the message configuration and the
    // display areas.
    tree.HandleCommandEvent({WindowEventKind::TextMode, 2});
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tFatTexte, tBereiche, tEspaCfg}));
    EXPECT_EQ(tree.PageNode(1, tFatTexte)->text(0), QStringLiteral("Message texts"));
    EXPECT_EQ(ProjectTree::NodeDataOf(tree.PageNode(1, tFatTexte)), (TTreeNodeData{tFatTexte, 1, 5}));
    tree.HandleCommandEvent({WindowEventKind::TextMode, 1});
    // TextMode 1 drops the texts page again, and DisplayAreaSwitch 0 drops the display areas.
    tree.HandleCommandEvent({WindowEventKind::DisplayAreaSwitch, 0});
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tEspaCfg}));
    // ExternalProtocol 4 replaces the ESPA page with the Zelvarq page.
    tree.HandleCommandEvent({WindowEventKind::ExternalProtocol, 4});
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tZelvarqCfg}));
    tree.HandleCommandEvent({WindowEventKind::ExternalProtocol, 0});
    tree.HandleCommandEvent({WindowEventKind::DisplayAreaSwitch, 1});
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tBereiche}));
    // A node added by an event gets a different text than Relabel gives it, as the next three
    // lines show.
    EXPECT_EQ(tree.PageNode(1, tBereiche)->text(0), QStringLiteral("FAT display areas"));
    tree.Relabel(Lang::En);
    EXPECT_EQ(tree.PageNode(1, tBereiche)->text(0), QStringLiteral("FAT Display Areas"));
    // The other devices stay as they were; nothing was posted for nodes that were not shown.
    EXPECT_EQ(PageKinds(0), (Kinds{tDevData, tDevConfig, tMsgConfig, tFatTexte, tLzCode}));
    EXPECT_TRUE(posted.empty());

    QSignalSpy save(&tree, &ProjectTree::shownPageSaveRequested);
    // SaveDisplayAreas does not change the nodes; it only asks for the shown page to be saved.
    tree.HandleCommandEvent({WindowEventKind::SaveDisplayAreas, 1});
    EXPECT_EQ(save.count(), 1);
}

TEST_F(ProjectTreeTest, LeavingAPageUpdatesTheDevicesPagesAndRelabelRestoresTheirTexts) {
    Select(1, tDevData);
    // The edit is stored while device 1's data page is shown; leaving that page is what makes the
    // tree add the LZ node.
    Store(1, [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "BOSC"; });
    Select(1, tDevConfig);
    ASSERT_NE(tree.PageNode(1, tLzCode), nullptr);
    // The node added on leaving the page has its own text until Relabel replaces it with the
    // regular one.
    EXPECT_EQ(tree.PageNode(1, tLzCode)->text(0), QStringLiteral("LZ Kodierung"));
    EXPECT_EQ(PageKinds(1), (Kinds{tDevData, tDevConfig, tMsgConfig, tLzCode, tBereiche, tEspaCfg}));
    tree.Relabel(Lang::De);
    EXPECT_EQ(tree.PageNode(1, tLzCode)->text(0), QStringLiteral("LZ Zuweisung"));
}

TEST_F(ProjectTreeTest, TheShownPageNodeIsRemovedOnlyWhenTheDeferredEventArrives) {
    Select(0, tDevData);
    // The edit would drop device 0's LZ page, but the next Select shows exactly that page.
    Store(0, [](TDeviceData& d) { d.cfg.deviceInfo.ShortH = "XXXX"; });
    QSignalSpy selected(&tree, &ProjectTree::nodeSelected);
    Select(0, tLzCode);
    // The LZ page is shown once, its node waits for the posted event.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.last(), (QVariantList{int(tLzCode), 3, 0}));
    EXPECT_NE(tree.PageNode(0, tLzCode), nullptr);
    EXPECT_EQ(posted, (std::vector<WindowEvent>{{WindowEventKind::RemoveDeferredNode}}));

    // The posted event removes the node and moves the selection to another node.
    tree.HandleCommandEvent({WindowEventKind::RemoveDeferredNode});
    EXPECT_EQ(tree.PageNode(0, tLzCode), nullptr);
    EXPECT_EQ(PageKinds(0), (Kinds{tDevData, tDevConfig, tMsgConfig, tFatTexte}));
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_NE(tree.ActiveNode().kind, tLzCode);
    tree.HandleCommandEvent({WindowEventKind::RemoveDeferredNode});  // nothing left to remove
    EXPECT_EQ(PageKinds(0).size(), 4u);
}

TEST_F(ProjectTreeTest, APageThatRefusesToBeLeftKeepsItsNodeSelected) {
    Select(1, tEspaCfg);
    QSignalSpy selected(&tree, &ProjectTree::nodeSelected);
    bool stay = true;
    // The hook is asked only for the page being left, ESPA of device 1 at address 5; returning
    // false refuses the change.
    tree.SetLeavePageHook([&](const TTreeNodeData& n) {
        EXPECT_EQ(n, (TTreeNodeData{tEspaCfg, 1, 5}));
        return !stay;
    });
    Select(2, tDevData);
    // A refused leave keeps the old node current, leaves the active device at 1 and sends no
    // nodeSelected.
    EXPECT_EQ(tree.currentItem(), tree.PageNode(1, tEspaCfg));
    EXPECT_EQ(tree.ActiveNode().kind, tEspaCfg);
    EXPECT_EQ(document.state().activeDevice, 1);
    EXPECT_EQ(selected.count(), 0);
    stay = false;
    Select(2, tDevData);
    EXPECT_EQ(tree.currentItem(), tree.PageNode(2, tDevData));
    EXPECT_EQ(selected.count(), 1);
    // Once left, the old page node loses its shown marker.
    EXPECT_EQ(ProjectTree::MarkerOf(tree.PageNode(1, tEspaCfg)), TreeMarker::None);
    // Shown again after data arrived: no page is left, so the hook is not asked.
    tree.Redraw();
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(ProjectTreeTest, LeavingTheConfigurationWithANewAddressMovesTheDevicesNodes) {
    Select(0, tDevConfig);
    // The address is changed while the configuration page is shown; leaving the page applies it to
    // the device's nodes.
    Store(0, [](TDeviceData& d) { d.cfg.deviceConf.cVexoAdr = 9; });
    Select(0, tMsgConfig);
    EXPECT_TRUE(Logged("D DBG2012 chk4Adr VEXO-Bus Adresse von 3 auf 9 geändert"));
    EXPECT_EQ(ProjectTree::NodeDataOf(tree.DeviceNode(0)).deviceAddress, 9);
    EXPECT_EQ(ProjectTree::NodeDataOf(tree.PageNode(0, tLzCode)).deviceAddress, 9);
    // Marking by the new address now finds the device.
    tree.MarkConnectedDevice(9);
    EXPECT_EQ(ProjectTree::MarkerOf(tree.DeviceNode(0)), TreeMarker::Connected);
}

// A window's document goes before its child widgets, and a document may outlive its tree: neither
// order touches the one already gone (ASan shows it).
TEST(ProjectTreeLifetime, DocumentAndTreeMayGoInEitherOrder) {
    ScriptedDialogs dialogs;
    auto document = std::make_unique<ProjectDocument>();
    document->Reset(ThreeDevices(), "drei.qpf");
    auto tree = std::make_unique<ProjectTree>(*document, dialogs);
    // The document goes first, then the tree, which must not reach back into the destroyed
    // document.
    document.reset();
    tree.reset();

    ProjectDocument kept;
    kept.Reset(ThreeDevices(), "drei.qpf");
    // The tree goes first here; the following AddDevice must not notify the destroyed tree.
    std::make_unique<ProjectTree>(kept, dialogs).reset();
    kept.AddDevice();
    EXPECT_EQ(kept.deviceCount(), 4);
}

TEST_F(ProjectTreeTest, ContextMenuEntriesFollowTheSelectedKind) {
    // menuItemsChanged reports three flags; a device node and the project root give opposite sets.
    QSignalSpy items(&tree, &ProjectTree::menuItemsChanged);
    Select(0, tDevice);
    EXPECT_EQ(items.last(), (QVariantList{true, false, true}));
    tree.setCurrentItem(tree.topLevelItem(0));
    EXPECT_EQ(items.last(), (QVariantList{false, true, false}));
    EXPECT_EQ(tree.SelectedNodeType(), tProject);
}

TEST_F(ProjectTreeTest, RefreshTakesNamesFromTheRecordsAndReportsAnEmptyTree) {
    // The name is stored in the record only; RefreshDeviceNodes must read it back into the node
    // text.
    Store(2, [](TDeviceData& d) { d.cfg.deviceInfo.DeviceName = "Neu"; });
    tree.RefreshDeviceNodes();
    EXPECT_EQ(tree.DeviceNode(2)->text(0), QStringLiteral("Neu (Adr. 7)"));
    document.Reset(ProjectState{}, "");
    // An unloaded, empty state and a loaded project without devices log two different errors.
    tree.RefreshDeviceNodes();
    EXPECT_TRUE(Logged("E ERR2010 QuelixPro Keine Geraete vorhanden"));
    ProjectState empty;
    empty.loaded = true;
    document.Reset(std::move(empty), "leer.qpf");
    tree.RefreshDeviceNodes();
    EXPECT_TRUE(Logged("E ERR2011 QuelixPro Kein Geraet definiert"));
}

}  // namespace
}  // namespace qx::ui
