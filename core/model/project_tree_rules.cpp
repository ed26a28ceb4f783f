/*
 * Holds the rules of the project tree. A single table gives each node kind its level, image and
 * two label sets, and kinds missing from it get level -1, image -1 and an empty label. Device
 * nodes take their image from the device type and their label from name and address. Further rules
 * cover sibling order, pop-up menu flags, the device selected after a delete, and the pages
 * affected by window events.
 */
#include "model/project_tree_rules.h"

#include "model/codepage.h"
#include "model/device_types.h"
#include "model/program_messages.h"

namespace qx {

namespace {

// built is the label set used for a tree built from a file, and added is the set used for nodes
// added later, as TreeLabel chooses.
struct KindRow {
    TreeDataType kind;
    int level;
    int icon;
    const Text* built;
    const Text* added;
};

constexpr Text kAddedMessageTexts{"Meldungs Texte", "Message texts"};
constexpr Text kAddedLzEncoding{"LZ Kodierung", "LZ Encoding"};
constexpr Text kAddedDisplayAreas{"FAT Anzeigebereiche", "FAT display areas"};
constexpr Text kNoLabel{"", ""};

// Device nodes have image -1 here because DeviceIconIndex picks their image by device type.
constexpr KindRow kKinds[] = {
    {tProject, kTreeLevelProject, 0, &kTreeProject, &kTreeProject},
    {tDevices, kTreeLevelDevices, 1, &kTreeDevices, &kTreeDevices},
    {tDevice, kTreeLevelDevice, -1, &kNoLabel, &kNoLabel},
    {tDevData, kTreeLevelPage, 6, &kTreeDeviceData, &kTreeDeviceData},
    {tDevConfig, kTreeLevelPage, 7, &kTreeDeviceConfig, &kTreeDeviceConfig},
    {tMsgConfig, kTreeLevelPage, 8, &kTreeMessageConfig, &kTreeMessageConfig},
    {tFatTexte, kTreeLevelPage, 8, &kTreeMessageTexts, &kAddedMessageTexts},
    {tLzCode, kTreeLevelPage, 10, &kTreeLzAssignment, &kAddedLzEncoding},
    {tBereiche, kTreeLevelPage, 9, &kTreeDisplayAreas, &kAddedDisplayAreas},
    {tZelvarqCfg, kTreeLevelPage, 12, &kTreeZelvarQ, &kTreeZelvarQ},
    {tEspaCfg, kTreeLevelPage, 11, &kTreeEspa, &kTreeEspa},
};

const KindRow* RowOf(TreeDataType kind) {
    for (const KindRow& r : kKinds)
        if (r.kind == kind) return &r;
    return nullptr;
}

// Image numbers of the device families, between the devices node's and the first page's.
constexpr int kIconUnknownDevice = 2, kIconDisplay = 3, kIconModule = 4, kIconGateway = 5;
// By device type row: unknown, display, display FBF, redundancy, ESPA, zelvarQ, display mini, display
// wall, display FBF rack, relay, LAN, Bluetooth, service device.
constexpr int kDeviceIcons[kDeviceTypeRows] = {
    kIconUnknownDevice, kIconDisplay, kIconDisplay, kIconModule, kIconGateway, kIconGateway, kIconDisplay,
    kIconDisplay,       kIconDisplay, kIconModule,  kIconGateway, kIconModule, kIconUnknownDevice,
};

// Each list is returned as a span by PageKindsOfEvent or PageKindsCheckedOnLeave.
constexpr TreeDataType kProtocolPages[] = {tZelvarqCfg, tEspaCfg};
constexpr TreeDataType kAreaPages[] = {tBereiche};
constexpr TreeDataType kTextPages[] = {tFatTexte};
constexpr TreeDataType kLeavePages[] = {tLzCode, tFatTexte, tBereiche, tZelvarqCfg, tEspaCfg};

}  // namespace

TTreeNodeData TreeNodeDataOf(TreeDataType kind, int index, const DeviceList& devices) {
    // An index outside the list, or a null entry, gives address -1.
    const bool known = index >= 0 && index < static_cast<int>(devices.size()) && devices[index];
    return {kind, index, known ? devices[index]->cfg.deviceConf.cVexoAdr : -1};
}

int TreeLevelOf(TreeDataType kind) {
    const KindRow* r = RowOf(kind);
    return r ? r->level : -1;
}

bool IsPageKind(TreeDataType kind) { return TreeLevelOf(kind) == kTreeLevelPage; }

namespace {
constexpr Text kDeviceAtAddress{"%s (Adr. %d)", "%s (addr. %d)"};
}  // namespace

std::string DeviceLabel(const TDeviceData& device, Lang lang) {
    // The name is converted from CP1252 to UTF-8. A device "FAT" at address 2 gives "FAT (Adr. 2)"
    // in German.
    return Fmt(kDeviceAtAddress, lang, Cp1252ToUtf8(device.cfg.deviceInfo.DeviceName.view()),
               int{device.cfg.deviceConf.cVexoAdr});
}

const Text& TreeLabel(TreeDataType kind, TreeLabelSet set) {
    const KindRow* r = RowOf(kind);
    if (!r) return kNoLabel;
    return set == TreeLabelSet::Built ? *r->built : *r->added;
}

int TreeIconIndex(TreeDataType kind) {
    const KindRow* r = RowOf(kind);
    return r ? r->icon : -1;
}

int DeviceIconIndex(int deviceType) {
    // A type outside the table falls back to the unknown-device image.
    return deviceType >= 0 && deviceType < kDeviceTypeRows ? kDeviceIcons[deviceType] : kIconUnknownDevice;
}

bool TreeNodeLess(int levelA, TreeDataType kindA, TreeDataType kindB) {
    // Nodes above page level never reorder; pages sort by the numeric order of their kinds.
    if (levelA < kTreeLevelPage) return false;
    return kindA < kindB;
}

// Kinds not listed return all three flags false.
TreeMenuItems PopUpMenuItemsOf(TreeDataType kind) {
    switch (kind) {
        case tDevices: return {true, false, false};
        case tDevice: return {true, false, true};
        case tProject: return {false, true, false};
        case tFatText: return {true, true, true};
        default: return {};
    }
}

int DeviceSelectedAfterDelete(int removed, int countAfter) {
    if (countAfter <= 0) return -1;
    // With 3 devices left, removing index 1 selects the device that moved into 1, and removing
    // index 3 selects 2. A negative index selects 0, and an empty list gives -1.
    return removed < countAfter ? (removed < 0 ? 0 : removed) : countAfter - 1;
}

std::span<const TreeDataType> PageKindsOfEvent(WindowEventKind kind) {
    switch (kind) {
        case WindowEventKind::ExternalProtocol: return kProtocolPages;
        case WindowEventKind::DisplayAreaSwitch: return kAreaPages;
        case WindowEventKind::TextMode: return kTextPages;
        // Other events affect no page, so the span is empty.
        default: return {};
    }
}

std::span<const TreeDataType> PageKindsCheckedOnLeave() { return kLeavePages; }

}  // namespace qx
