#pragma once
// The device configuration page's rules: its check boxes, choices, defaults, the dependencies
// between its controls and how the controls' contents become the configuration block.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/editor_bits.h"
#include "model/language.h"
#include "model/records.h"
#include "model/system_catalogue.h"

namespace qx {

struct DevConfigBox {
    const char* name;
    Text caption;
    Text hint;
    BitField<TDevConfData> bit;
};
// The check boxes in the order they are collected.
std::span<const DevConfigBox> DevConfigBoxes();
// The page's other captions; the write confirmation names the fields by them too.
inline constexpr Text kDevConfigName{"Geräte Name ", "Device name "};
inline constexpr Text kDevConfigBmzAdr{"BMZ Adresse / Parameter  ", "FACP address / parameter  "};
inline constexpr Text kDevConfigRedAdr{"Adresse  ", "Address  "};
inline constexpr Text kDevConfigRedAnz{"Geräteanzahl", "Number of devices"};
inline constexpr Text kDevConfigIdleText{" Angezeigter RuheText ", " Displayed idle text "};
inline constexpr Text kDevConfigIfDef{" Schnittstellen Definition ", " Interface Definition "};
inline constexpr Text kDevConfigIfItems[] = {{" RS232", " RS232"}, {" RS485 Halbduplex", " RS485 Half Duplex"},
                                             {" RS485 Vollduplex", " RS485 Full Duplex"}, {" CAN Bus", " CAN Bus"}};
inline constexpr Text kDevConfigExtern{" Externes Protokoll  ", " External Protocol  "};
inline constexpr Text kDevConfigExtItems[] = {{" Nein", " No"},
                                              {" ESPA Protokoll", " ESPA Protocol"},
                                              {" SMS Protokoll", " SMS Protocol"},
                                              {" Lumaport", " Lumaport"},
                                              {" BMZ Protokoll weiterleiten", " Forward FACP Protocol"}};
inline constexpr Text kDevConfigCursor{" Cursor  ", " Cursor  "};
inline constexpr Text kDevConfigCursorItems[] = {{" Kein Cursor (Funktionsanzeige aus)", " No cursor (function display off)"},
                                                 {" Cursor anzeigen", " Show Cursor"},
                                                 {" Uhrzeit anzeigen", " Show Time"}};
inline constexpr Text kDevConfigContacts[] = {{"Eingang 1", "Input 1"}, {"Eingang 2", "Input 2"}, {"Relais 1", "Relay 1"}};

// Position of a box in DevConfigBoxes by its name (-1 when absent).
int DevConfigBoxIndex(const char* name);

// What the device's panel means for the page.
struct DevConfigSituation {
    bool redb = false;             // redundancy bus panel: the bus fields edit cRedbAdr / cRedbAnz
    bool interfaceLocked = false;  // VEXO or REDB: no panel interface
    bool espa = false;             // an ESPA module: the panel interface starts cleared
};
DevConfigSituation SituationOf(const TDevInfoRec& identity, const TBMZInfo* panel);

// All zero but the panel's interface kind and address, the panel clock and the cursor.
TDevConfData DevConfigDefaults(const TBMZInfo* panel);
// The block as the page shows it after loading.
TDevConfData DevConfigAsLoaded(TDevConfData c, const DevConfigSituation& s);

// External protocol item (0 none, k for the value 2^(k-1)) and back; unknown values give item 0.
int ExtProtocolItem(std::uint8_t cExtDevice);
std::uint8_t ExtDeviceOfItem(int item);
inline constexpr int kExtProtocolLumaport = 3;
// What the page's fields take: name and idle-text lengths, digits of a bus address.
inline constexpr int kDevNameChars = 15, kIdleTextChars = 20, kAddressDigits = 2;
// Interface kind item of cBmzIfDef (item + 1); -1 when it names none.
int InterfaceItem(std::uint8_t cBmzIfDef);

// Values the dependency rules force onto the block.
void ApplyDevConfigRules(TDevConfData& c, const DevConfigSituation& s);

struct DevConfigEnables {
    bool panelInterface, panelControls, termination, listenOnly, busControls, idleTexts;
};
DevConfigEnables EnablesOf(const TDevConfData& c, const DevConfigSituation& s);

// What the controls hold (texts Windows-1252).
struct DevConfigEntry {
    std::string name;
    std::vector<bool> boxes;  // as DevConfigBoxes
    int extItem = -1, ifItem = -1, cursorItem = -1;
    std::array<std::string, 3> idleTexts;
    std::array<std::optional<std::uint8_t>, 3> contacts;  // Idx of the selected line per contact box
    std::string panelAddress, busAddress, busCount;
};
// The numeric fields come last: an empty or non-numeric one stores 0 and the fields after it keep
// their values in `work`.
void CollectDevConfig(const DevConfigEntry& e, TDevConfData& work, const DevConfigSituation& s);
// The block a store keeps: `loaded` with the user's edits, i.e. the fields (single bits of the check-box
// bytes) in which `edited` differs from `shown`, what the page held right after loading. What the page
// only shows differently (an interface kind 0 shown as RS232) stays as the device had it.
TDevConfData WithUserEdits(const TDevConfData& loaded, const TDevConfData& shown, const TDevConfData& edited);
// What a redundancy-bus device stores whatever the user changed: its VEXO address and count as 1.
// True when that changed `c`.
bool ForceStoredValues(TDevConfData& c, const DevConfigSituation& s);

// The bus fields as shown: the redundancy bus's own pair for a REDB panel.
std::pair<std::uint8_t, std::uint8_t> BusFieldsOf(const TDevConfData& c, const DevConfigSituation& s);

// Line of a contact box for a stored value: the last line with that Idx, else the first.
int ContactLine(const std::vector<TDeviceIOItem>& items, std::uint8_t value);

// "D DBG0057 QuelixPro Index >i< Device Configuration Changed and saved"
std::string DevConfigSavedLine(int deviceIndex);

}  // namespace qx
