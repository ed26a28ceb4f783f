// The project tree's rules: levels, texts, images, order, context menu, selection after a delete and
// the command events' pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/project_tree_rules.h"

namespace qx::test {
namespace {

// Each row ties a page-level node kind to its tree level, image index and labels. IsPageKind must
// agree with whether that level equals kTreeLevelPage. The English label of the
// added-while-editing set differs in letter case for some kinds, and names the LZ node "LZ
// Encoding".
TEST(ProjectTreeRules, EveryNodeKindHasItsLevelTextsAndImage) {
    const struct {
        TreeDataType kind;
        int level, icon;
        std::string de, en, addedEn;
    } cases[] = {
        {tProject, 0, 0, "Projekt", "Project", "Project"},
        {tDevices, 1, 1, "Geräte", "Devices", "Devices"},
        {tDevData, 3, 6, "Geräte Daten", "Device Data", "Device Data"},
        {tDevConfig, 3, 7, "Geräte Konfiguration", "Device Configuration", "Device Configuration"},
        {tMsgConfig, 3, 8, "Meldungs Konfiguration", "Message Configuration", "Message Configuration"},
        {tFatTexte, 3, 8, "Meldungs Texte", "Message Texts", "Message texts"},
        {tLzCode, 3, 10, "LZ Zuweisung", "LZ Assignment", "LZ Encoding"},
        {tBereiche, 3, 9, "FAT Anzeigebereiche", "FAT Display Areas", "FAT display areas"},
        {tZelvarqCfg, 3, 12, "zelvarQ Interface", "zelvarQ Interface", "zelvarQ Interface"},
        {tEspaCfg, 3, 11, "ESPA Interface", "ESPA Interface", "ESPA Interface"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.de);
        EXPECT_EQ(TreeLevelOf(c.kind), c.level);
        EXPECT_EQ(IsPageKind(c.kind), c.level == kTreeLevelPage);
        EXPECT_EQ(TreeIconIndex(c.kind), c.icon);
        EXPECT_EQ(TreeLabel(c.kind).in(Lang::De), c.de);
        EXPECT_EQ(TreeLabel(c.kind).in(Lang::En), c.en);
        EXPECT_EQ(TreeLabel(c.kind, TreeLabelSet::AddedWhileEditing).in(Lang::En), c.addedEn);
    }
    // The German added-while-editing label differs only where the table cannot show it: the LZ
    // node reads "LZ Kodierung" instead of "LZ Zuweisung".
    EXPECT_STREQ(TreeLabel(tLzCode, TreeLabelSet::AddedWhileEditing).in(Lang::De), "LZ Kodierung");
    EXPECT_EQ(TreeLevelOf(tDevice), kTreeLevelDevice);
    // Kinds that have no place of their own in the tree report -1 for both the level and the
    // image.
    for (TreeDataType notANode : {tUnknown, tRoot, tFatText, tRuheText, tBlueUsr}) {
        EXPECT_EQ(TreeLevelOf(notANode), -1) << int(notANode);
        EXPECT_EQ(TreeIconIndex(notANode), -1) << int(notANode);
    }
}

TEST(ProjectTreeRules, DeviceImagesAreTheFamilyImagesBetweenDevicesAndPages) {
    // The loop goes one step past each end of the type range (-1 and kDeviceTypeCount + 1). This
    // shows that even an unknown type maps to an image from 2 to 5, between the Devices image (1)
    // and the first page image (6).
    for (int type = -1; type <= kDeviceTypeCount + 1; ++type) {
        const int icon = DeviceIconIndex(type);
        EXPECT_GE(icon, 2) << type;
        EXPECT_LE(icon, 5) << type;
    }
    EXPECT_EQ(DeviceIconIndex(1), DeviceIconIndex(6));  // both displays
    EXPECT_NE(DeviceIconIndex(1), DeviceIconIndex(4));  // display, ESPA module
}

TEST(ProjectTreeRules, SortKeepsDevicesInListOrderAndPagesInKindOrder) {
    struct Node {
        int level;
        TreeDataType kind;
        int id;
    };
    // stable_sort keeps elements that compare equal in their input order. So devices, which
    // TreeNodeLess treats as equal, stay in list order.
    auto sorted = [](std::vector<Node> nodes) {
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const Node& a, const Node& b) { return TreeNodeLess(a.level, a.kind, b.kind); });
        std::vector<int> ids;
        for (const Node& n : nodes) ids.push_back(n.id);
        return ids;
    };
    EXPECT_EQ(sorted({{2, tDevice, 0}, {2, tDevice, 1}, {2, tDevice, 2}}), (std::vector<int>{0, 1, 2}));
    // The expected ids give the page order DevData, DevConfig, MsgConfig, FatTexte, LzCode,
    // Bereiche, ZelvarqCfg, EspaCfg, whatever order the input has.
    EXPECT_EQ(sorted({{3, tEspaCfg, 0}, {3, tBereiche, 1}, {3, tDevData, 2}, {3, tZelvarqCfg, 3}, {3, tFatTexte, 4},
                      {3, tMsgConfig, 5}, {3, tLzCode, 6}, {3, tDevConfig, 7}}),
              (std::vector<int>{2, 7, 5, 4, 6, 1, 3, 0}));
    // At device level the kinds are not compared, so not even a page kind sorts before a device.
    EXPECT_FALSE(TreeNodeLess(kTreeLevelDevice, tDevice, tDevData));
}

TEST(ProjectTreeRules, ContextMenuEntriesPerKind) {
    const struct {
        TreeDataType kind;
        TreeMenuItems want;
    } cases[] = {
        {tDevices, {true, false, false}}, {tDevice, {true, false, true}}, {tProject, {false, true, false}},
        {tFatText, {true, true, true}},   {tDevData, {}},                 {tUnknown, {}},
        {tFatTexte, {}},
    };
    // Kinds not meant to have entries expect a value-initialized TreeMenuItems, written {}.
    for (const auto& c : cases) EXPECT_EQ(PopUpMenuItemsOf(c.kind), c.want) << int(c.kind);
}

TEST(ProjectTreeRules, SelectionAfterADeleteGoesToTheDeviceThatMovedUpElseTheOneBefore) {
    const struct {
        int removed, countAfter, want;
    } cases[] = {
        {0, 2, 0}, {1, 2, 1}, {2, 2, 1}, {0, 0, -1}, {5, 3, 2},
    };
    // Removing index 0 of a list that now has 2 selects 0, the device that moved up. Removing 2
    // when 2 remain selects 1, the one before. An empty list gives -1. A removed index of 5 past a
    // list of 3 gives the last index, 2.
    for (const auto& c : cases)
        EXPECT_EQ(DeviceSelectedAfterDelete(c.removed, c.countAfter), c.want) << c.removed << " of " << c.countAfter;
}

TEST(ProjectTreeRules, PageEventsNameThePagesTheyDecide) {
    using Kinds = std::vector<TreeDataType>;
    auto of = [](WindowEventKind kind) {
        // The returned range is copied into a vector so that the comparison checks the order as
        // well as the members.
        const auto s = PageKindsOfEvent(kind);
        return Kinds(s.begin(), s.end());
    };
    EXPECT_EQ(of(WindowEventKind::ExternalProtocol), (Kinds{tZelvarqCfg, tEspaCfg}));
    EXPECT_EQ(of(WindowEventKind::DisplayAreaSwitch), (Kinds{tBereiche}));
    EXPECT_EQ(of(WindowEventKind::TextMode), (Kinds{tFatTexte}));
    EXPECT_TRUE(of(WindowEventKind::RemoveDeferredNode).empty());
    EXPECT_TRUE(of(WindowEventKind::SaveDisplayAreas).empty());
    // These are the pages checked when the user leaves them. The list is compared in order.
    const auto leave = PageKindsCheckedOnLeave();
    EXPECT_EQ(Kinds(leave.begin(), leave.end()), (Kinds{tLzCode, tFatTexte, tBereiche, tZelvarqCfg, tEspaCfg}));
}

TEST(ProjectTreeRules, NodeDataTakesTheAddressOfItsDevice) {
    DeviceList devices;
    devices.push_back(std::make_unique<TDeviceData>());
    devices[0]->cfg.deviceConf.cVexoAdr = 7;
    // For a valid device index, the third field is that device's cVexoAdr. Index -1, or an index
    // past the list (1 with one device), gives -1 there.
    EXPECT_EQ(TreeNodeDataOf(tDevConfig, 0, devices), (TTreeNodeData{tDevConfig, 0, 7}));
    EXPECT_EQ(TreeNodeDataOf(tDevices, -1, devices), (TTreeNodeData{tDevices, -1, -1}));
    EXPECT_EQ(TreeNodeDataOf(tDevice, 1, devices), (TTreeNodeData{tDevice, 1, -1}));
}

// Devices of one type share their name; the label adds the address, in the record's code page.
TEST(ProjectTreeRules, DeviceLabelNamesTheDeviceAndItsAddress) {
    const struct {
        const char* nameCp1252;
        int address;
        Lang lang;
        std::string label;
    } cases[] = {
        {"Quelix Display", 2, Lang::De, "Quelix Display (Adr. 2)"},
        {"Quelix Display", 32, Lang::En, "Quelix Display (addr. 32)"},
        {"T\xfcr Nord", 1, Lang::De, "T\u00fcr Nord (Adr. 1)"},
        {"", 5, Lang::En, " (addr. 5)"},
    };
    for (const auto& c : cases) {
        TDeviceData d;
        d.cfg.deviceInfo.DeviceName = c.nameCp1252;
        d.cfg.deviceConf.cVexoAdr = static_cast<std::uint8_t>(c.address);
        EXPECT_EQ(DeviceLabel(d, c.lang), c.label);
    }
}

}  // namespace
}  // namespace qx::test
