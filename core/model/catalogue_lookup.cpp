/*
 * Answers questions about the system catalogue, a tree whose root lists manufacturers and whose
 * manufacturers list panels. Positions in that tree count only entries that carry info, so
 * ChildIndex, ChildAt and PanelCaptions agree on them and the editor's box indices map back to
 * entries. Lookups by caption ignore letter case and fall back to the first entry, while lookups
 * by short code compare exactly. A missing catalogue gives the unknown names, or an error dialog
 * where a caller needs an entry.
 */
#include "model/catalogue_lookup.h"

#include "model/conversions.h"
#include "model/device_types.h"
#include "model/firmware_string.h"
#include "seams/user_dialogs.h"

namespace qx {

namespace {

constexpr Text kUnknown{"Unbekannt", "Unknown"};
constexpr Text kUnknownShort{"UNBE", "UNKN"};
constexpr const char* kUnknownCaption = "Unbekannt";  // caption looked for when a name is empty

// German in both languages, as ERR8041 before them.
constexpr const char* kNoListForPanel =
    "ERR8061 Hersteller Liste nicht vorhanden \r\nSystem.xml nicht vorhanden oder beschädigt. ";
constexpr const char* kNoListForChoice =
    "ERR8060 Hersteller Liste nicht vorhanden \r\nSystem.xml nicht vorhanden oder beschädigt. ";

constexpr std::size_t kFullFirmwareLength = 20;

// An empty name looks for the German caption in either language.
std::string_view OrUnknownCaption(std::string_view name) { return name.empty() ? kUnknownCaption : name; }

// Position among the child entries of `info`, letter case ignored; -1 when absent.
int ChildIndex(const TBMZInfo& info, std::string_view caption) {
    int n = 0;
    for (const auto& e : info.cList) {
        // Entries without info are skipped and not counted: with A, an empty entry, then C, the
        // index of C is 1.
        if (!e.info) continue;
        if (EqualNoCase(e.caption, caption)) return n;
        ++n;
    }
    return -1;
}

const TBMZInfo* ChildAt(const TBMZInfo& info, int index) {
    int n = 0;
    for (const auto& e : info.cList) {
        if (!e.info) continue;
        if (n++ == index) return e.info.get();
    }
    return nullptr;
}

const TBMZInfo* ChildOrFirst(const TBMZInfo& info, std::string_view caption) {
    const int i = ChildIndex(info, caption);
    // No match falls back to position 0, which gives nullptr when no entry has info.
    return ChildAt(info, i < 0 ? 0 : i);
}

int IndexOrFirst(const std::vector<std::string>& items, int index) {
    // A found index is kept; otherwise 0 if the box has items, else -1.
    if (index >= 0) return index;
    return items.empty() ? -1 : 0;
}

// The panel name to select: the identity's, or afresh from a complete firmware string when the
// identity only knows it as unknown.
std::string PanelNameToSelect(const SystemCatalogue& cat, const TDevInfoRec& identity, Lang lang) {
    std::string name = identity.Zentrale.str();
    // A firmware string of 20 or more characters carries the short codes that can name the panel
    // anew.
    if (name == UnknownText(lang) && identity.szFirmware.size() >= kFullFirmwareLength) {
        const FirmwareFields f = SplitFirmwareString(identity.szFirmware);
        name = LookupPanelNames(cat, f.ShortH, f.ShortBMZ, lang).Zentrale;
    }
    return std::string(OrUnknownCaption(name));
}

std::string MessageTextOf(const SystemCatalogue& cat, std::string_view msgId) {
    for (const auto& line : cat.systemMessages) {
        const auto eq = line.find('=');
        // Lines read "id=text", and the id is everything before the first '='. A line with empty
        // text counts as absent.
        if (eq != std::string::npos && std::string_view(line).substr(0, eq) == msgId) return line.substr(eq + 1);
    }
    return {};
}

}  // namespace

const char* UnknownText(Lang lang) { return kUnknown.in(lang); }
const char* UnknownShortCode(Lang lang) { return kUnknownShort.in(lang); }

PanelNames LookupPanelNames(const SystemCatalogue& cat, std::string_view ShortH, std::string_view ShortBMZ,
                            Lang lang) {
    PanelNames names{UnknownText(lang), UnknownText(lang)};
    if (!cat.root) return names;
    for (const auto& m : cat.root->cList) {
        if (!m.info || m.info->ShortName != ShortH) continue;
        names.Hersteller = m.info->Name.str();
        for (const auto& p : m.info->cList) {
            if (p.info && p.info->ShortName == ShortBMZ) {
                names.Zentrale = p.info->Name.str();
                break;
            }
        }
    }
    return names;
}

const TBMZInfo* FindPanelInfo(const SystemCatalogue& cat, const TDevInfoRec& identity, UserDialogs& dialogs, Lang) {
    if (!cat.root) {
        dialogs.Error(kNoListForPanel);
        return nullptr;
    }
    const TBMZInfo* manufacturer = ChildOrFirst(*cat.root, OrUnknownCaption(identity.Hersteller));
    return manufacturer ? ChildOrFirst(*manufacturer, OrUnknownCaption(identity.Zentrale)) : nullptr;
}

std::vector<std::string> PanelCaptions(const TBMZInfo& manufacturer) {
    std::vector<std::string> captions;
    for (const auto& e : manufacturer.cList)
        if (e.info) captions.push_back(e.caption);
    return captions;
}

std::optional<PanelChoice> FillPanelChoice(const SystemCatalogue& cat, const TDevInfoRec& identity, UserDialogs& dialogs,
                                           Lang lang) {
    if (!cat.root) {
        dialogs.Error(kNoListForChoice);
        return std::nullopt;
    }
    PanelChoice choice;
    choice.manufacturers = PanelCaptions(*cat.root);
    choice.manufacturer =
        IndexOrFirst(choice.manufacturers, ChildIndex(*cat.root, OrUnknownCaption(identity.Hersteller)));
    const TBMZInfo* chosen = ChildAt(*cat.root, choice.manufacturer);
    // This happens only when the catalogue has no manufacturer; the panel box then stays empty
    // with -1.
    if (!chosen) return choice;

    const TBMZInfo& manufacturer = *chosen;
    choice.panels = PanelCaptions(manufacturer);
    int panel = ChildIndex(manufacturer, PanelNameToSelect(cat, identity, lang));
    // Then the panel called unknown in `lang`, and after that the first panel.
    if (panel < 0) panel = ChildIndex(manufacturer, UnknownText(lang));
    choice.panel = IndexOrFirst(choice.panels, panel);
    return choice;
}

std::string SystemEventText(const SystemCatalogue& cat, std::string_view eventText) {
    std::string rest(eventText);
    const std::string msgId = NextWord(rest);
    const std::string msgText = msgId.empty() ? std::string() : MessageTextOf(cat, msgId);
    // Unknown or missing ids give the event text back unchanged.
    if (msgText.empty()) return std::string(eventText);

    std::string filled;
    // Each %s takes the next word of the rest: with "E123=Gruppe %s Melder %s", "E123 4 17" gives
    // "E123 Gruppe 4 Melder 17". Missing words fill in empty, and surplus words are dropped.
    for (std::size_t i = 0; i < msgText.size(); ++i) {
        if (msgText.compare(i, 2, "%s") == 0) {
            filled += NextWord(rest);
            ++i;
        } else {
            filled += msgText[i];
        }
    }
    return msgId + " " + filled;
}

str40 ContactFunctionCaption(const TDeviceIOItem& item, Lang lang) {
    // The German caption stands in when no English one is set.
    return (lang == Lang::En && !item.Caption_EN.empty()) ? item.Caption_EN : item.Caption;
}

NewDeviceNames NewDeviceNamesFor(const SystemCatalogue& cat, Lang lang) {
    const char* code = UnknownShortCode(lang);
    // The same code is looked up both as manufacturer and as panel short code.
    const PanelNames names = LookupPanelNames(cat, code, code, lang);
    NewDeviceNames n;
    n.unknownShort = code;
    n.hersteller = names.Hersteller;
    n.zentrale = names.Zentrale;
    n.deviceName = DeviceTypeName(grUnbekannt);
    return n;
}

}  // namespace qx
