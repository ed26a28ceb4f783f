#pragma once
// The project tree's rules without a widget: what a node is, its level, text, icon and place among its
// siblings, which context-menu entries it offers, and which node takes the selection after a delete.
#include <span>
#include <string>

#include "model/language.h"
#include "model/project_state.h"
#include "seams/posting.h"

namespace qx {

// What a node carries; every node of one device carries the same index and address.
struct TTreeNodeData {
    TreeDataType kind = tUnknown;
    int deviceIndex = -1;    // position in the device list; -1 for the project and devices nodes
    int deviceAddress = -1;  // the device's bus address when the node was made; -1 without a device
    bool operator==(const TTreeNodeData&) const = default;
};

// Node data for a node of `kind` of the device at `index` (index -1: project and devices nodes).
TTreeNodeData TreeNodeDataOf(TreeDataType kind, int index, const DeviceList& devices);

inline constexpr int kTreeLevelProject = 0, kTreeLevelDevices = 1, kTreeLevelDevice = 2, kTreeLevelPage = 3;
// The level a node of `kind` sits at; -1 for kinds that are never nodes.
int TreeLevelOf(TreeDataType kind);
bool IsPageKind(TreeDataType kind);

// The node texts; device nodes show the device's name instead. A page node added while the user
// edits takes the second set until the tree is relabelled.
enum class TreeLabelSet { Built, AddedWhileEditing };
const Text& TreeLabel(TreeDataType kind, TreeLabelSet set = TreeLabelSet::Built);

// A device node's text and the ribbon's name of the device: its name and its bus address, because
// devices of one type share their name ("Quelix Display (Adr. 2)"). UTF-8.
std::string DeviceLabel(const TDeviceData& device, Lang lang);

// The node's image number: 0 project, 1 devices, 2..5 device families, 6..12 pages; -1 for none.
int TreeIconIndex(TreeDataType kind);
int DeviceIconIndex(int deviceType);

// Markers beside a node's image.
enum class TreeMarker { None = 0, Connected = 2, Shown = 3 };

// The sort compare: nodes of levels 0 to 2 keep their order, page nodes follow their kind.
bool TreeNodeLess(int levelA, TreeDataType kindA, TreeDataType kindB);

// Context-menu entries a selected kind offers.
struct TreeMenuItems {
    bool newItem = false, edit = false, del = false;
    bool operator==(const TreeMenuItems&) const = default;
};
TreeMenuItems PopUpMenuItemsOf(TreeDataType kind);

// The device whose node is selected after the device at `removed` left a list that now holds
// `countAfter` devices: the one that moved into its place, else the one before; -1 selects the
// devices node.
int DeviceSelectedAfterDelete(int removed, int countAfter);

// The page kinds a page's event decides, in the order they are updated: the external protocol
// zelvarQ then ESPA, the display-area switch display areas, the text mode message texts. Empty for
// any other event.
std::span<const TreeDataType> PageKindsOfEvent(WindowEventKind kind);
// The conditional pages, in the order they are checked when the user leaves a node.
std::span<const TreeDataType> PageKindsCheckedOnLeave();

// The tree's own log lines and messages.
inline constexpr Text kInf0004NewDevice{"INF0004 Konfiguration Neu Gerät Id %d", "INF0004 Configuration New Device Id %d"};
inline constexpr Text kInf0005DeleteDevice{"INF0005 Konfiguration Lösche Gerät Id %d",
                                           "INF0005 Configuration Delete Device Id %d"};
inline constexpr Text kErr2010NoDevices{"ERR2010 QuelixPro Keine Geraete vorhanden", "ERR2010 QuelixPro No devices available"};
inline constexpr Text kErr2011NoDevice{"ERR2011 QuelixPro Kein Geraet definiert", "ERR2011 QuelixPro No device defined"};
inline constexpr Text kDbg2012AddressChanged{"DBG2012 chk4Adr VEXO-Bus Adresse von %d auf %d geändert",
                                             "DBG2012 chk4Adr VEXO bus address changed from %d to %d"};
inline constexpr Text kErr1078ProjectFull{
    "ERR1078 Das Projekt enthält bereits %d Geräte, mehr sind nicht möglich\r\n"
    "Bitte löschen Sie ein Gerät, bevor Sie ein neues anlegen.",
    "ERR1078 The project already holds %d devices, no more are possible\r\n"
    "Please delete a device before adding a new one."};
// Read out beside a marked node.
inline constexpr Text kTreeMarkerConnected{"verbunden", "connected"};
inline constexpr Text kTreeMarkerShown{"angezeigt", "shown"};

}  // namespace qx
