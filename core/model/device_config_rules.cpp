/*
 * Holds the device configuration page's rules for the TDevConfData block. A check-box table ties
 * each box to one bit of a byte field, and helpers map list items to stored codes and back.
 * SituationOf turns the panel into flags that drive the load adjustments, the forced values and
 * the control enables. CollectDevConfig writes the controls into a working copy. WithUserEdits
 * then merges onto the loaded block only what differs from the block as first shown, so page-only
 * adjustments do not reach the device.
 */
#include "model/device_config_rules.h"

#include <cstring>

#include "model/conversions.h"

namespace qx {
namespace {

using C = TDevConfData;

// The table order is the index order of DevConfigEntry::boxes, so inserting a box shifts every
// later one. Several boxes share a byte; cOptIf1 holds bits 0 to 6.
constexpr DevConfigBox kBoxes[] = {
    {"cb_BmzActive", {"   BMZ Schnitstelle aktiv", "   FACP Interface"}, {}, {&C::cDevIf, 0}},
    {"cb_BmzArg1_ClockBMZ",
     {"  BMZ Zeit übernehmen wenn unterstützt", "  Take the FACP time if supported"}, {}, {&C::cBmzArg1, 0}},
    {"cb_BmzArg1_ListenOnly",
     {"  Nur Datenverkehr mit BMZ Abhören", "  Only listen to the FACP traffic"},
     {"ACHTUNG  Das Gerät sendet keine Daten zur BMZ", "ATTENTION  The device sends no data to the FACP"},
     {&C::cBmzArg1, 1}},
    {"cb_BmzArg2_Terminierung", {"Terminierung", "Termination"}, {"Terminierung mit 120 Ohm", "Termination with 120 Ohm"},
     {&C::cBmzArg2, 0}},
    {"cb_RedActive", {"   VEXO-BUS  Aktiv", "   VEXO-BUS  Active"}, {}, {&C::cDevIf, 1}},
    {"cb_RedChannel1", {"   Senden nur über  Kanal 1   ", "   Send via channel 1 only   "}, {}, {&C::cRedDef1, 0}},
    {"cb_RuheTexte", {" RuheTexte anzeigen", " Show idle texts"}, {}, {&C::cViewRText, 0}},
    {"cb_cDevSys_Strom", {" Power Überwachung", " Power Monitoring"}, {}, {&C::cDevSys, 0}},
    {"cb_OptA_device", {"  Als alternatives Gerät ausgeben", "  Report as alternative device"}, {}, {&C::cDevOptA, 0}},
    {"cb_OptA_Protocol", {"  Alternatives Kommunikationsprotokoll", "  Alternative communication protocol"}, {},
     {&C::cDevOptA, 1}},
    {"cb_FBF_Device", {"  Gerät hat FBF", "  Device has FBF"}, {}, {&C::cFbfPara1, 0}},
    {"cb_FBF_Akustik", {"  QPFKM  AK ab als Taster / Schalter", "  QPFKM  acoustic off as push button / switch"}, {},
     {&C::cFbfPara1, 1}},
    {"cb_OptIf_Bosch", {"  ESPA wartet auf BMZ Text (Bosch/Flex)", "  ESPA waits for the FACP text (Bosch/Flex)"}, {},
     {&C::cOptIf1, 0}},
    {"cb_OptIf_Tyco", {"  Punkt statt Strich (Tyco)", "  Dot instead of dash (Tyco)"}, {}, {&C::cOptIf1, 1}},
    {"cb_OptIf_Profisys", {"  Texte nur in Zeile 2", "  Texts in line 2 only"}, {}, {&C::cOptIf1, 2}},
    {"cb_OptIf_FS20", {"  Meldertyp in Text 1 (FS20)", "  Detector type in text 1 (FS20)"}, {}, {&C::cOptIf1, 3}},
    {"cb_OptIf_TycoMg", {"  Gruppe als Zentrale/Ring statt Zone", "  Group as panel/ring instead of zone"}, {},
     {&C::cOptIf1, 4}},
    {"cb_OptIf_TycoMsg", {"  Netzteil Meldungen anzeigen (Tyco)", "  Show power supply messages (Tyco)"}, {},
     {&C::cOptIf1, 5}},
    {"cb_OptIf_Daitem", {"  Daten an andere Zentralen weiterleiten (Daitem)", "  Forward data to other panels (Daitem)"},
     {}, {&C::cOptIf1, 6}},
};

// Interface kinds are stored as cBmzIfDef 1 to 4. External protocol items 0 to 4 include "none".
constexpr int kInterfaceItems = 4;
constexpr int kExtItems = 5;
constexpr int kRs485Half = 2, kRs485Full = 3;  // cBmzIfDef values with a termination

// A numeric field as one byte; nullopt when it is empty or not a number.
std::optional<std::uint8_t> ByteField(const std::string& text) {
    const auto v = ParseInteger(text);
    if (!v) return std::nullopt;
    // Only the low 8 bits are kept: 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint8_t>(*v);
}

}  // namespace

std::span<const DevConfigBox> DevConfigBoxes() { return kBoxes; }

int DevConfigBoxIndex(const char* name) {
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        if (std::strcmp(kBoxes[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

DevConfigSituation SituationOf(const TDevInfoRec& identity, const TBMZInfo* panel) {
    DevConfigSituation s;
    // A REDB panel is also interface-locked.
    s.redb = identity.ShortBMZ == "REDB";
    s.interfaceLocked = s.redb || identity.ShortBMZ == "VEXO";
    // With no panel, only the device's own short name can mark ESPA.
    s.espa = (panel && panel->ShortName == "ESPA") || identity.ShortDevice == "ESPA";
    return s;
}

TDevConfData DevConfigDefaults(const TBMZInfo* panel) {
    TDevConfData d;
    d.cBmzIfDef = panel ? panel->BmzIf : 0;
    d.cBmzAdr = panel ? panel->BmzAdr : 0;
    // Bit 0 of cBmzArg1 is the take-FACP-time box. A cursor value of 1 is the "show cursor" item,
    // because items are stored unchanged.
    d.cBmzArg1 = 1;
    d.cViewCursor = 1;
    return d;
}

TDevConfData DevConfigAsLoaded(TDevConfData c, const DevConfigSituation& s) {
    // Bit 0 of cDevIf is the FACP interface box and bit 1 is the VEXO-bus box.
    if (s.espa || s.interfaceLocked) SetBit(c.cDevIf, 0, false);
    if (s.redb) SetBit(c.cDevIf, 1, true);
    return c;
}

int ExtProtocolItem(std::uint8_t cExtDevice) {
    // Items 1 to 4 stand for 1, 2, 4 and 8. Any other value, such as 0 or 3, gives item 0.
    for (int item = 1; item < kExtItems; ++item)
        if (cExtDevice == ExtDeviceOfItem(item)) return item;
    return 0;
}

std::uint8_t ExtDeviceOfItem(int item) {
    // Example: item 4 gives 1<<3 = 8 and Lumaport (item 3) gives 4. Item 0 and out-of-range items
    // give 0.
    return item <= 0 || item >= kExtItems ? 0 : static_cast<std::uint8_t>(1u << (item - 1));
}

int InterfaceItem(std::uint8_t cBmzIfDef) {
    // Example: 1 (RS232) gives item 0 and 4 (CAN) gives item 3. 0 or 5 and above give -1.
    return cBmzIfDef >= 1 && cBmzIfDef <= kInterfaceItems ? cBmzIfDef - 1 : -1;
}

void ApplyDevConfigRules(TDevConfData& c, const DevConfigSituation& s) {
    // With the VEXO bus off on a non-REDB panel, address and count both return to 1.
    if (!BitOf(c.cDevIf, 1) && !s.redb) c.cVexoAdr = c.cVexoAnz = 1;
    // With the panel interface off, RS232 and the clock take-over are forced, and listen-only and
    // termination are cleared. With it on, listen-only survives only with the Lumaport protocol.
    if (!BitOf(c.cDevIf, 0)) {
        c.cBmzIfDef = 1;
        SetBit(c.cBmzArg1, 0, true);
        SetBit(c.cBmzArg1, 1, false);
        SetBit(c.cBmzArg2, 0, false);
    } else if (c.cExtDevice != ExtDeviceOfItem(kExtProtocolLumaport)) {
        SetBit(c.cBmzArg1, 1, false);
    }
}

DevConfigEnables EnablesOf(const TDevConfData& c, const DevConfigSituation& s) {
    const bool panel = BitOf(c.cDevIf, 0);
    // Termination applies only to RS485 half (2) or full (3) duplex. The panel interface box is
    // locked for VEXO and REDB.
    return {.panelInterface = !s.interfaceLocked,
            .panelControls = panel,
            .termination = panel && (c.cBmzIfDef == kRs485Half || c.cBmzIfDef == kRs485Full),
            .listenOnly = panel && c.cExtDevice == ExtDeviceOfItem(kExtProtocolLumaport),
            .busControls = BitOf(c.cDevIf, 1),
            .idleTexts = BitOf(c.cViewRText, 0)};
}

void CollectDevConfig(const DevConfigEntry& e, TDevConfData& work, const DevConfigSituation& s) {
    work.szDeviceName = e.name;
    // Boxes beyond the entry's list keep their bits in `work`.
    for (std::size_t i = 0; i < std::size(kBoxes) && i < e.boxes.size(); ++i) kBoxes[i].bit.Set(work, e.boxes[i]);
    // The default extItem of -1 stores 0, i.e. no external protocol.
    work.cExtDevice = ExtDeviceOfItem(e.extItem);
    // A negative item leaves the stored interface kind or cursor unchanged.
    if (e.ifItem >= 0) work.cBmzIfDef = static_cast<std::uint8_t>(e.ifItem + 1);
    if (e.cursorItem >= 0) work.cViewCursor = static_cast<std::uint8_t>(e.cursorItem);
    work.recRuheText.Zeile1 = e.idleTexts[0];
    work.recRuheText.Zeile2 = e.idleTexts[1];
    work.recRuheText.Zeile3 = e.idleTexts[2];
    std::uint8_t* contacts[] = {&work.cDeviceIn1, &work.cDeviceIn2, &work.cDeviceOut1};
    for (std::size_t i = 0; i < 3; ++i)
        if (e.contacts[i]) *contacts[i] = *e.contacts[i];
    if (s.redb) work.cVexoAdr = work.cVexoAnz = 1;
    // For REDB the bus fields write the redundancy pair, and the VEXO pair is fixed at 1.
    std::uint8_t C::*busAdr = s.redb ? &C::cRedbAdr : &C::cVexoAdr;
    std::uint8_t C::*busAnz = s.redb ? &C::cRedbAnz : &C::cVexoAnz;
    const std::pair<const std::string*, std::uint8_t C::*> numbers[] = {
        {&e.panelAddress, &C::cBmzAdr}, {&e.busAddress, busAdr}, {&e.busCount, busAnz}};
    for (const auto& [text, field] : numbers) {
        const auto v = ByteField(*text);
        work.*field = v.value_or(0);
        // Example: panel "12" and bus address "" store 12 and 0, and the bus count keeps its
        // value.
        if (!v) return;
    }
}

namespace {

// The fields the page edits; the check-box bytes merge bit by bit, everything else as a whole.
constexpr std::uint8_t C::*kFlagBytes[] = {&C::cDevIf,   &C::cDevSys,   &C::cBmzArg1, &C::cBmzArg2,  &C::cDevOptA,
                                           &C::cFbfPara1, &C::cOptIf1, &C::cRedDef1, &C::cViewRText};
// These bytes are taken whole, never bit by bit.
constexpr std::uint8_t C::*kValueBytes[] = {&C::cBmzAdr,    &C::cBmzIfDef,  &C::cVexoAdr,   &C::cVexoAnz,
                                            &C::cRedbAdr,   &C::cRedbAnz,   &C::cExtDevice, &C::cViewCursor,
                                            &C::cDeviceIn1, &C::cDeviceIn2, &C::cDeviceOut1};

constexpr str40 TRuheTextRec::*kIdleLines[] = {&TRuheTextRec::Zeile1, &TRuheTextRec::Zeile2, &TRuheTextRec::Zeile3};

template <class R, class V>
void TakeIfEdited(R& out, const R& shown, const R& edited, V R::*m) {
    // Only a field the user changed from what was shown overwrites `out`.
    if (!(edited.*m == shown.*m)) out.*m = edited.*m;
}

TDevConfData Merge(const C& loaded, const C& shown, const C& edited) {
    // Starting from `loaded` keeps every field outside the lists as the device had it.
    C out = loaded;
    for (auto m : kFlagBytes) {
        const auto flipped = static_cast<std::uint8_t>(edited.*m ^ shown.*m);
        // Example: loaded 0110, shown 0100, edited 0101 give flipped 0001, so the result is 0110 |
        // 0001 = 0111.
        out.*m = static_cast<std::uint8_t>((loaded.*m & ~flipped) | (edited.*m & flipped));
    }
    for (auto m : kValueBytes) TakeIfEdited(out, shown, edited, m);
    TakeIfEdited(out, shown, edited, &C::szDeviceName);
    for (auto m : kIdleLines) TakeIfEdited(out.recRuheText, shown.recRuheText, edited.recRuheText, m);
    return out;
}

}  // namespace

TDevConfData WithUserEdits(const TDevConfData& loaded, const TDevConfData& shown, const TDevConfData& edited) {
    // A field the list above misses would silently lose the user's edit: then the whole edited block wins.
    if (!(Merge(shown, shown, edited) == edited)) return edited;
    // Reached only when the lists cover every edited field.
    return Merge(loaded, shown, edited);
}

bool ForceStoredValues(TDevConfData& c, const DevConfigSituation& s) {
    // Non-REDB panels and a pair already at 1/1 report no change.
    if (!s.redb || (c.cVexoAdr == 1 && c.cVexoAnz == 1)) return false;
    c.cVexoAdr = c.cVexoAnz = 1;
    return true;
}

std::pair<std::uint8_t, std::uint8_t> BusFieldsOf(const TDevConfData& c, const DevConfigSituation& s) {
    return s.redb ? std::pair{c.cRedbAdr, c.cRedbAnz} : std::pair{c.cVexoAdr, c.cVexoAnz};
}

int ContactLine(const std::vector<TDeviceIOItem>& items, std::uint8_t value) {
    int line = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].Idx == value) line = static_cast<int>(i);
    return line;
}

std::string DevConfigSavedLine(int deviceIndex) {
    // The index is written in decimal, e.g. 3 gives ">3<".
    return "D DBG0057 QuelixPro Index >" + std::to_string(deviceIndex) + "< Device Configuration Changed and saved";
}

}  // namespace qx
