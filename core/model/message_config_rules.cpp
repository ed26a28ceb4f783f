/*
 * Holds the message configuration page's checkbox table, which ties each box to one bit of a
 * TMsgConfData byte. It converts between stored byte values and the page's list positions for the
 * plug-and-play, text format and buzzer items. CollectMsgConfig writes a page entry back into the
 * record, and the offset helpers vet the offset field's keys and text.
 */
#include "model/message_config_rules.h"

#include <cstring>

#include "model/conversions.h"

namespace qx {
namespace {

using M = TMsgConfData;

// Table order is box order: CollectMsgConfig sets the bit of kBoxes[i] from the entry's boxes[i],
// and MsgConfigBoxIndex returns positions in this table.
constexpr MsgConfigBox kBoxes[] = {
    {"cb_View_Al", {"Alarme", "Alarms"}, {&M::cAppMsg1, 0}},
    {"cb_View_St", {"Störungen", "Faults"}, {&M::cAppMsg1, 1}},
    {"cb_View_Ab", {"Abschaltungen", "Disablements"}, {&M::cAppMsg1, 2}},
    {"cb_View_SysAl", {"Voralarme", "Pre-alarms"}, {&M::cAppMsg1, 3}},
    {"cb_View_SysSt", {"Systemstörungen", "System faults"}, {&M::cAppMsg1, 4}},
    {"cb_View_SysAb", {"Systemabschaltungen", "System disablements"}, {&M::cAppMsg1, 5}},
    {"cb_View_Strg", {"Technische Alarme", "Technical alarms"}, {&M::cAppMsg1, 6}},
    {"cb_View_RevAl", {" Revisionsalarme", " Test alarms"}, {&M::cAppMsg1, 7}},
    {"cb_NoAlOnOff", {"Abschaltung steuert Alarme", "Disablement controls alarms"}, {&M::cAppSys1, 0}},
    {"cb_NoStOnOff", {"Abschaltung steuert Störungen", "Disablement controls faults"}, {&M::cAppSys1, 1}},
    {"cb_View_Select", {"Melderselektion", "Detector selection"}, {&M::cAppSys2, 0}},
    {"cb_View_Bereich", {"Bereichsanzeige", "Area display"}, {&M::cAppSys2, 1}},
    {"cb_View_SameText1", {"Text1 AB und ST wie AL", "Text1 of DIS and FLT as ALM"}, {&M::cAppSys2, 2}},
    {"cb_View_Tal", {" Technische Alarme als Alarme", " Technical alarms as alarms"}, {&M::cAppSys2, 3}},
    {"cbx_OptMsg_ESPA", {"  Technische Alarme für ESPA", "  Technical alarms for ESPA"}, {&M::cAppExt1, 0}},
    {"cbx_OptMsg_BtrMunich", {"  Betriebsart München Stadt", "  Operating mode Munich city"}, {&M::cAppExt1, 1}},
    {"cbx_OptMsg_UE_Munich", {"  Sondertext ÜE-Störung (München)", "  Special text TE fault (Munich)"},
     {&M::cAppExt1, 2}},
    {"cbx_OptMsg_NoDetect0", {"  Meldernummer 0 durch 1 ersetzen", "  Replace detector number 0 by 1"},
     {&M::cAppExt1, 3}},
    {"cbx_Dev_EbeneBlink", {"  LED Ebene blinkt bei Störung und Abschaltung", "  Level LED flashes on fault and disablement"},
     {&M::cAppLed, 0}},
    {"cbx_Dev_EbeneDetekt", {" aut. Ebenen Wechsel", " Automatic level change"}, {&M::cAppLed, 1}},
    {"cbx_Summer_2BMZ", {"  Summer AB  Sync mit BMZ (falls möglich)  ", "  Buzzer off  sync with FACP (if possible)  "},
     {&M::cAppSummer, 0}},
    {"cbx_Summer_Repeat", {"  Summer FAT-Systemstörung  Repeat", "  Buzzer FAT system fault  repeat"},
     {&M::cAppSummer, 1}},
    {"cbx_Summer_State", {"  Summer permanent aus", "  Buzzer permanently off"}, {&M::cAppSummer, kBuzzerOffBit}},
};

constexpr std::uint8_t kFormatOfItem[] = {5, 2, 6, 4};
constexpr int kPlugPlayItems = 4;
constexpr int kOffsetLimit = 9999;

}  // namespace

std::span<const MsgConfigBox> MsgConfigBoxes() { return kBoxes; }

int MsgConfigBoxIndex(const char* name) {
    for (std::size_t i = 0; i < std::size(kBoxes); ++i)
        if (std::strcmp(kBoxes[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

TMsgConfData MsgConfigDefaults() {
    TMsgConfData d;
    // This sets bits 0 to 2, so the first three boxes (alarms, faults, disablements) start
    // checked.
    d.cAppMsg1 = 7;
    return d;
}

int PlugPlayItem(std::uint8_t v) {
    // A stored 0 is read as 1 and so gives item 0; only single bits match, so 4 gives item 2 and 3
    // gives -1.
    if (v == 0) v = 1;
    for (int item = 0; item < kPlugPlayItems; ++item)
        if (v == PlugPlayOfItem(item)) return item;
    return -1;
}

std::uint8_t PlugPlayOfItem(int item) {
    return item < 0 || item >= kPlugPlayItems ? 0 : static_cast<std::uint8_t>(1u << item);
}

int FormatItem(std::uint8_t f) {
    switch (f) {
        // Two stored values share an item, and FormatOfItem writes back 5 or 6, so a stored 1
        // becomes 5 and a stored 3 becomes 6 once collected.
        case 1: case 5: return 0;
        case 2: return 1;
        case 3: case 6: return 2;
        case 4: return 3;
        default: return -1;
    }
}

std::uint8_t FormatOfItem(int item) {
    return item < 0 || item >= static_cast<int>(std::size(kFormatOfItem)) ? 0 : kFormatOfItem[item];
}

int BuzzerItem(std::uint8_t summer, int pulseBit) {
    // The higher bit wins: with both bits set, the item is 2.
    if (BitOf(summer, pulseBit + 1)) return 2;
    return BitOf(summer, pulseBit) ? 1 : 0;
}

void CollectMsgConfig(const MsgConfigEntry& e, TMsgConfData& work) {
    work.cAppPlugPlay = PlugPlayOfItem(e.plugItem);
    work.cTxtformat = FormatOfItem(e.formatItem);
    // Extra entries are ignored, and boxes beyond the entry's size keep their bits.
    for (std::size_t i = 0; i < std::size(kBoxes) && i < e.boxes.size(); ++i) kBoxes[i].bit.Set(work, e.boxes[i]);
    for (const auto& [bit, item] : {std::pair{kBuzzerFaultBit, e.buzzerFault}, std::pair{kBuzzerDisableBit, e.buzzerDisable}}) {
        // Item 1 sets the lower bit and item 2 the upper one; any other value clears both.
        SetBit(work.cAppSummer, bit, item == 1);
        SetBit(work.cAppSummer, bit + 1, item == 2);
    }
    if (BitOf(work.cAppSummer, kBuzzerOffBit))
        work.cAppSummer &= static_cast<std::uint8_t>(~0xF3u);  // keeps only "off" and bit 3
    work.cAppExt2 = 0;
}

// Four digits, plus one place for a leading minus, so "-9999" fits.
int OffsetMaxLength(std::string_view text) { return !text.empty() && text.front() == '-' ? 5 : 4; }

// A minus is accepted at any position here; CheckedOffset then rejects any text ParseInteger does
// not take.
bool OffsetKeyAccepted(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::optional<std::string> CheckedOffset(std::string_view text) {
    // A blank field counts as 0; any other text must parse to a value from -9999 to 9999, and its
    // trimmed form is returned.
    if (TrimText(text).empty()) return std::string("0");
    const auto v = ParseInteger(text);
    if (!v || *v < -kOffsetLimit || *v > kOffsetLimit) return std::nullopt;
    return std::string(TrimText(text));
}

}  // namespace qx
