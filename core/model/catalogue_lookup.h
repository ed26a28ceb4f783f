#pragma once
// Questions other units ask the system catalogue. Texts in and out are Windows-1252.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/project_state.h"
#include "model/records.h"
#include "model/system_catalogue.h"

namespace qx {

class UserDialogs;

// "Unbekannt" / "Unknown": what an unidentified manufacturer or panel is called.
const char* UnknownText(Lang lang);
// "UNBE" / "UNKN": the short code of a device that has not told its identity yet.
const char* UnknownShortCode(Lang lang);

struct PanelNames {
    std::string Hersteller, Zentrale;
};
// Names of the manufacturer and panel with these short codes (exact comparison); the unknown text
// of `lang` for whatever the catalogue (or its absence) leaves open.
PanelNames LookupPanelNames(const SystemCatalogue& cat, std::string_view ShortH, std::string_view ShortBMZ,
                            Lang lang);

// The panel entry matching the identity's names (letter case ignored), falling back to the first
// manufacturer and panel. nullptr (after ERR8061) without
// a catalogue, nullptr silently when the catalogue has no manufacturer or panel.
const TBMZInfo* FindPanelInfo(const SystemCatalogue& cat, const TDevInfoRec& identity, UserDialogs& dialogs, Lang lang);

// What the device editor's manufacturer and panel boxes hold and select (-1: nothing to select).
struct PanelChoice {
    std::vector<std::string> manufacturers;
    int manufacturer = -1;
    std::vector<std::string> panels;
    int panel = -1;
};
// nullopt (after ERR8060) without a catalogue.
std::optional<PanelChoice> FillPanelChoice(const SystemCatalogue& cat, const TDevInfoRec& identity, UserDialogs& dialogs,
                                           Lang lang);
// The panels of a manufacturer chosen in the box, for when the user picks another one.
std::vector<std::string> PanelCaptions(const TBMZInfo& manufacturer);

// An event-log text with its catalogue text: "E123 4 17" -> "E123 Gruppe 4 Melder 17".
std::string SystemEventText(const SystemCatalogue& cat, std::string_view eventText);

// The caption the device configuration editor shows for a contact function.
str40 ContactFunctionCaption(const TDeviceIOItem& item, Lang lang);

// Names a new device gets in `lang`, taken from the catalogue where it knows the default short code.
NewDeviceNames NewDeviceNamesFor(const SystemCatalogue& cat, Lang lang);

}  // namespace qx
