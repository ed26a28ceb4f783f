/*
 * Turns one FieldChange into the lines a user reads on the editor pages. WordChange splits an
 * element prefix such as "Bereich 3 " off the field name, looks the rest up in the static Table of
 * Wording entries, and builds a head from the entry's page caption and that element. The entry's
 * Shape then decides how values are shown: text is quoted, choices go through itemOf to an item
 * caption, flag bytes become one on/off line per changed bit, and numbers stay as they are. Fields
 * not in the table keep their raw name and values, and secret changes show only "changed".
 */
#include "commands/change_wording.h"

#include <charconv>
#include <optional>
#include <span>
#include <string_view>

#include "model/device_config_rules.h"
#include "model/message_config_rules.h"
#include "model/program_messages.h"

namespace qx {
namespace {

constexpr Text kOff{"aus", "off"}, kOn{"ein", "on"};
constexpr Text kChanged{"geändert", "changed"};
constexpr Text kNoChoice{"keine Auswahl (%d)", "no choice (%d)"};
constexpr Text kBit{"%s Bit %d", "%s bit %d"};
constexpr Text kTreeBluetooth{"Bluetooth Benutzer", "Bluetooth users"};

// The choice a value selects on its page; -1 when it selects none.
using ItemOf = int (*)(int value);
int IfItem(int v) { return InterfaceItem(static_cast<std::uint8_t>(v)); }
int ExtItem(int v) {
    const int item = ExtProtocolItem(static_cast<std::uint8_t>(v));
    // The round trip rejects a value whose item belongs to another device value, so that value
    // shows as no choice rather than as the item's caption.
    return ExtDeviceOfItem(item) == v ? item : -1;
}
// The cursor value is its own index, valid from 0 to one below the item count.
int CursorItem(int v) { return v >= 0 && v < static_cast<int>(std::size(kDevConfigCursorItems)) ? v : -1; }
int PlugItem(int v) { return PlugPlayItem(static_cast<std::uint8_t>(v)); }
int FormatChoice(int v) { return FormatItem(static_cast<std::uint8_t>(v)); }

enum class Shape { Number, Text, Flags, Choice };

struct Wording {
    std::string_view field;  // as the comparison names it, after an element prefix
    const Text* page;
    Text label;
    Shape shape = Shape::Number;
    std::span<const Text> items = {};           // Choice
    ItemOf itemOf = nullptr;                    // Choice
    // The Flags overloads set exactly one of devByte and msgByte, picked by the record type of the
    // member pointer; Plain and Choice leave both null.
    std::uint8_t TDevConfData::*devByte = nullptr;  // Flags of the device configuration page
    std::uint8_t TMsgConfData::*msgByte = nullptr;  // Flags of the message configuration page
};

using D = TDevConfData;
using M = TMsgConfData;
const Text* const kDev = &kTreeDeviceConfig;
const Text* const kMsg = &kTreeMessageConfig;

Wording Flags(std::string_view f, const Text* page, Text label, std::uint8_t D::*b) {
    return {f, page, label, Shape::Flags, {}, nullptr, b, nullptr};
}
Wording Flags(std::string_view f, const Text* page, Text label, std::uint8_t M::*b) {
    return {f, page, label, Shape::Flags, {}, nullptr, nullptr, b};
}
Wording Choice(std::string_view f, const Text* page, Text label, std::span<const Text> items, ItemOf itemOf) {
    return {f, page, label, Shape::Choice, items, itemOf, nullptr, nullptr};
}
Wording Plain(std::string_view f, const Text* page, Text label, Shape shape = Shape::Number) {
    return {f, page, label, shape, {}, nullptr, nullptr, nullptr};
}

// The table is built once, on first call; names are unique and compared case-sensitively, so
// "cTxtformat" and "szTxtFormat" are separate entries.
const std::vector<Wording>& Table() {
    static const std::vector<Wording> table = {
        Plain("DeviceId", &kTreeDeviceData, {"Geräte ID", "Device ID"}, Shape::Text),
        Plain("szFirmware", &kTreeDeviceData, {"Firmware", "Firmware"}, Shape::Text),
        Plain("szDeviceId", kDev, {"Geräte ID", "Device ID"}, Shape::Text),
        Plain("szDeviceName", kDev, kDevConfigName, Shape::Text),
        Flags("cDevIf", kDev, {"Schnittstellen", "Interfaces"}, &D::cDevIf),
        Flags("cDevSys", kDev, {"Überwachung", "Monitoring"}, &D::cDevSys),
        Plain("cBmzAdr", kDev, kDevConfigBmzAdr),
        Choice("cBmzIfDef", kDev, kDevConfigIfDef, kDevConfigIfItems, IfItem),
        Flags("cBmzArg1", kDev, {"BMZ Optionen", "FACP options"}, &D::cBmzArg1),
        Flags("cBmzArg2", kDev, {"BMZ Optionen", "FACP options"}, &D::cBmzArg2),
        Plain("cVexoAdr", kDev, {"VEXO-BUS Adresse", "VEXO-BUS address"}),
        Plain("cVexoAnz", kDev, {"VEXO-BUS Geräteanzahl", "VEXO-BUS number of devices"}),
        Flags("cRedDef1", kDev, {"VEXO-BUS", "VEXO-BUS"}, &D::cRedDef1),
        Flags("cDevOptA", kDev, {"Optionen", "Options"}, &D::cDevOptA),
        Flags("cFbfPara1", kDev, {"FBF", "FBF"}, &D::cFbfPara1),
        Flags("cOptIf1", kDev, {"Protokoll Optionen", "Protocol options"}, &D::cOptIf1),
        Choice("cExtDevice", kDev, kDevConfigExtern, kDevConfigExtItems, ExtItem),
        Flags("cViewRText", kDev, {"RuheTexte", "Idle texts"}, &D::cViewRText),
        Choice("cViewCursor", kDev, kDevConfigCursor, kDevConfigCursorItems, CursorItem),
        Plain("cDeviceIn1", kDev, kDevConfigContacts[0]),
        Plain("cDeviceIn2", kDev, kDevConfigContacts[1]),
        Plain("cDeviceOut1", kDev, kDevConfigContacts[2]),
        Plain("Zeile1", kDev, {" Angezeigter RuheText 1", " Displayed idle text 1"}, Shape::Text),
        Plain("Zeile2", kDev, {" Angezeigter RuheText 2", " Displayed idle text 2"}, Shape::Text),
        Plain("Zeile3", kDev, {" Angezeigter RuheText 3", " Displayed idle text 3"}, Shape::Text),
        Plain("Zeile4", kDev, {" Angezeigter RuheText 4", " Displayed idle text 4"}, Shape::Text),
        Choice("cAppPlugPlay", kMsg, kMsgConfigPlugPlay, kMsgConfigPlugPlayItems, PlugItem),
        Flags("cAppMsg1", kMsg, {"Meldungen", "Messages"}, &M::cAppMsg1),
        Flags("cAppSys1", kMsg, {"Abschaltung", "Disablement"}, &M::cAppSys1),
        Flags("cAppSys2", kMsg, {"Anzeige", "Display"}, &M::cAppSys2),
        Flags("cAppSummer", kMsg, {"Summer", "Buzzer"}, &M::cAppSummer),
        Flags("cAppLed", kMsg, {"LED", "LED"}, &M::cAppLed),
        Choice("cTxtformat", kMsg, kMsgConfigFormat, kMsgConfigFormatItems, FormatChoice),
        Plain("szTxtFormat", kMsg, kMsgConfigDisplayFormat, Shape::Text),
        Plain("szTxtOffset", kMsg, kMsgConfigOffset, Shape::Text),
        Plain("szUser", &kTreeBluetooth, {"Name", "Name"}, Shape::Text),
        Plain("szPw", &kTreeBluetooth, {"Passwort", "Password"}, Shape::Text),
        Plain("AdrStart", &kTreeDisplayAreas, {"Startadresse", "Start address"}),
        Plain("AdrEnd", &kTreeDisplayAreas, {"Endadresse", "End address"}),
        Plain("Attrib1", &kTreeDisplayAreas, {"Attribut 1", "Attribute 1"}),
        Plain("Attrib2", &kTreeDisplayAreas, {"Attribut 2", "Attribute 2"}),
    };
    return table;
}

// The element an array field belongs to ("Bereich 3 " / "Bluetooth 1 "), as the page calls it.
struct Element {
    std::string shown;
    std::string_view field;
};
// In English, "Bereich 3 AdrStart" gives shown "Area 3 " and field "AdrStart", and "Bluetooth 1
// szUser" gives "User 1 "; a prefix with no later blank leaves the name whole.
Element SplitElement(std::string_view name, Lang lang) {
    static constexpr std::pair<std::string_view, Text> kPrefixes[] = {{"Bereich ", {"Bereich ", "Area "}},
                                                                      {"Bluetooth ", {"Benutzer ", "User "}}};
    for (const auto& [prefix, shown] : kPrefixes) {
        if (!name.starts_with(prefix)) continue;
        const std::size_t blank = name.find(' ', prefix.size());
        if (blank == std::string_view::npos) break;
        return {std::string(shown.in(lang)) + std::string(name.substr(prefix.size(), blank - prefix.size())) + " ",
                name.substr(blank + 1)};
    }
    return {"", name};
}

// Trims blanks only, for labels and item captions, some of which begin with a blank, such as the
// idle text labels.
std::string Trimmed(const char* s) {
    std::string_view v(s);
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return std::string(v);
}

// The whole string must parse: "12a", "" and values beyond int all give nothing, a leading "+" is
// rejected, and "-3" is read.
std::optional<int> Number(const std::string& s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string ChoiceText(const Wording& w, const std::string& value, Lang lang) {
    const auto v = Number(value);
    // A value that is not a number is shown as stored.
    if (!v) return value;
    const int item = w.itemOf(*v);
    // A value of 7 that selects no item, for example, prints as "no choice (7)".
    if (item < 0 || item >= static_cast<int>(w.items.size())) return Fmt(kNoChoice, lang, *v);
    return Trimmed(w.items[static_cast<std::size_t>(item)].in(lang));
}

std::string OnOff(bool on, Lang lang) { return on ? kOn.in(lang) : kOff.in(lang); }

// One line per changed bit: the box's caption where a box edits it, else the field and bit number.
template <class Box, class Rec>
void FlagLines(std::span<const Box> boxes, std::uint8_t Rec::*byte, int was, int now, const std::string& head,
               const Wording& w, Lang lang, std::vector<std::string>& out) {
    // Only the low eight bits are compared; with was 5 and now 4, only bit 0 differs, which gives
    // one line ending "on -> off".
    for (int bit = 0; bit < 8; ++bit) {
        const bool a = (was >> bit) & 1, b = (now >> bit) & 1;
        if (a == b) continue;
        std::string caption = Fmt(kBit, lang, std::string(w.field), bit);
        for (const Box& box : boxes)
            if (box.bit.field == byte && box.bit.bit == bit) caption = Trimmed(box.caption.in(lang));
        out.push_back(head + caption + ": " + OnOff(a, lang) + " -> " + OnOff(b, lang));
    }
}

}  // namespace

std::vector<std::string> WordChange(const FieldChange& c, Lang lang) {
    const Element element = SplitElement(c.field, lang);
    const Wording* w = nullptr;
    // The loop has no break, so the last match wins; with unique names, at most one matches.
    for (const Wording& candidate : Table())
        if (candidate.field == element.field) w = &candidate;
    // Unknown fields fall back to the raw name with the old value confB first, e.g. "xyz: 1 -> 2".
    if (!w) return {c.field + ": " + (c.secret ? std::string(kChanged.in(lang)) : c.confB + " -> " + c.confA)};
    // The element text is empty for fields without a prefix, so the label then follows the page
    // caption directly.
    const std::string head = std::string(w->page->in(lang)) + ": " + element.shown;
    // A secret change never shows its values, whether its field is known or not.
    if (c.secret) return {head + Trimmed(w->label.in(lang)) + ": " + kChanged.in(lang)};
    std::vector<std::string> out;
    const auto was = Number(c.confB), now = Number(c.confA);
    // Flags need both values to be numbers, or they fall through to one plain line with the raw
    // values; a flag byte with no changed bit yields no lines.
    if (w->shape == Shape::Flags && was && now) {
        if (w->devByte) FlagLines(DevConfigBoxes(), w->devByte, *was, *now, head, *w, lang, out);
        if (w->msgByte) FlagLines(MsgConfigBoxes(), w->msgByte, *was, *now, head, *w, lang, out);
        return out;
    }
    // confB is the old value and confA the new one, so each line reads old -> new.
    std::string from = c.confB, to = c.confA;
    if (w->shape == Shape::Text) {
        // Quotes make empty texts and edge blanks visible, e.g. "" -> "ABC".
        from = "\"" + from + "\"";
        to = "\"" + to + "\"";
    } else if (w->shape == Shape::Choice) {
        from = ChoiceText(*w, from, lang);
        to = ChoiceText(*w, to, lang);
    }
    out.push_back(head + Trimmed(w->label.in(lang)) + ": " + from + " -> " + to);
    return out;
}

}  // namespace qx
