/*
 * Holds the fixed tables behind the file menu (the command items with their page tags, the
 * templates with their German description lines, and the frame texts) and hands them out as spans.
 * It also builds the rows of the recent list, stores pin changes, finds a template's installed
 * file, splits "short|long" hints and lists every caption as text tables for the completeness
 * check.
 */
#include "model/file_menu.h"

#include <algorithm>
#include <array>

#include "model/text_table.h"

namespace qx {

namespace {

using enum FileMenuCommand;

// The array order is the menu order: FileMenuRow returns an index into it, so moving an entry
// moves its row.
constexpr FileMenuItem kItems[] = {
    {Save, "fact_FileSave", {"Speichern", "Save"}, kPageCommand},
    {SaveAs, "fact_FileSaveAs", {"Speichern unter", "Save As"}, kPageCommand},
    {Open, "fact_FileOpen", {"Öffnen", "Open"}, kPageCommand},
    {Close, "fact_FileClose", {"Schliessen", "Close"}, kPageCommand},
    {Recent, "WedgeItemRecent", {"zuletzt verwendet", "Recently Used"}, kPageRecent},
    {New, "WedgeItemNew", {"Neu", "New"}, kPageNew},
    {Print, "WedgeItemPrint", {"Drucken", "Print"}, kPagePrint},
    {Help, "WedgeItemHelp", {"Hilfe", "Help"}, kPageHelp},
    {Options, "fact_Option", {"Optionen", "Options"}, kPageOptions},
    {Exit, "fact_FileExit", {"Beenden", "Exit"}, kPageCommand},
};

constexpr const char* kSingleLines[] = {"Einzelnes FAT an einer BMZ", "Keine Redundante Anbindung"};
constexpr const char* kQpfFatLines[] = {"FAT Redundant an einer BMZ", "Redundanz Modul QPF", "QPF sendet an FAT"};
constexpr const char* kZelvarQLines[] = {"zelvarQ WEB Connector", "Redundanz Modul QPF", "QPF sendet an zelvarQ"};

// The position in this array is the `index` that TemplateFile takes; each description is a span
// over one of the line arrays above.
constexpr FileMenuTemplate kTemplates[] = {
    {ProjectTemplate::Single, {"FAT an BMZ", "FAT to FACP"}, kSingleLines},
    {ProjectTemplate::QpfFat, {"Redbus QPF und FAT", "Redbus QPF and FAT"}, kQpfFatLines},
    {ProjectTemplate::ZelvarQ, {"Redbus QPF und Lumaport", "Redbus QPF and Lumaport"}, kZelvarQLines},
};

using namespace menu_text;
// Only texts listed here reach the "file menu" table of FileMenuTextTables.
constexpr Text kFrameTexts[] = {
    kRecentSection, kRecentEmpty, kTemplatesSection, kStandardGroup, kMoreGroup,      kPrintSection,  kPrintProject,
    kSupportSection, kHowToReachUs,    kInfoSection,   kDescriptionLabel, kProgramSection, kPageRecentText,
    kPageNewText,   kPagePrintText,    kOpenCaption,   kOpenHint,       kSaveCaption,   kSaveHint,
    kSaveAsCaption, kSaveAsHint,
    kExitCaption,   kExitHint,         kAboutCaption,  kProjectFilter,  kPinHint,       kAboutBoxTitle,
    kAboutBoxPurpose, kAboutBoxVersion, kAboutBoxOk,
};

// The captions held in the two tables above, so the completeness check sees them too.
constexpr auto kItemCaptions = [] {
    // Sized to both tables together, so `n` ends exactly at the end: 10 items plus 3 templates
    // give 13 captions.
    std::array<Text, std::size(kItems) + std::size(kTemplates)> all{};
    std::size_t n = 0;
    for (const auto& i : kItems) all[n++] = i.caption;
    for (const auto& t : kTemplates) all[n++] = t.caption;
    return all;
}();

}  // namespace

std::span<const FileMenuItem> FileMenuItems() { return kItems; }

// Every enumerator appears once in kItems, so the result is 0 to 9; Recent gives 4. A command not
// in the table would give the table size.
int FileMenuRow(FileMenuCommand command) {
    const auto* it = std::find_if(std::begin(kItems), std::end(kItems),
                                  [&](const FileMenuItem& i) { return i.command == command; });
    return static_cast<int>(it - std::begin(kItems));
}

// Only the Recent, New and Print pages change the description; Help, Options and plain commands
// give nullptr.
const Text* PageDescription(int tag) {
    switch (tag) {
        case kPageRecent: return &kPageRecentText;
        case kPageNew: return &kPageNewText;
        case kPagePrint: return &kPagePrintText;
        default: return nullptr;
    }
}

// The Section row always comes first, so an empty list yields just that row. Pinned entries must
// already be grouped ahead of unpinned ones: a separator goes in only where a pinned entry is
// followed by an unpinned one. Pinned, pinned, unpinned gives Section, Project 0, Project 1,
// Separator, Project 2; a list that is all pinned or all unpinned has no separator.
std::vector<RecentRow> RecentRows(const RecentProjects& list) {
    std::vector<RecentRow> rows{{RecentRow::Kind::Section}};
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0 && list[i - 1].Pinned && !list[i].Pinned) rows.push_back({RecentRow::Kind::Separator});
        rows.push_back({RecentRow::Kind::Project, static_cast<int>(i)});
    }
    return rows;
}

// The list is sorted again after the flag changes, because its order depends on the pins.
bool SetRecentPinned(RecentProjects& list, std::string_view path, bool pinned) {
    const int found = FindRecentProject(list, path);
    if (found < 0) return false;
    list[static_cast<std::size_t>(found)].Pinned = pinned;
    SortRecentProjects(list);
    return true;
}

std::span<const FileMenuTemplate> FileMenuTemplates() { return kTemplates; }

// The template is matched to the installed list by kind, not by position. Its file name gets the
// "System/" prefix and is resolved by services.DataFile. The result is empty past the end or when
// no installed template has that kind.
std::string TemplateFile(const AppServices& services, std::size_t index) {
    if (index >= std::size(kTemplates)) return {};
    for (const auto& info : ProjectTemplates())
        if (info.kind == kTemplates[index].kind) return services.DataFile(std::string("System/") + info.fileName);
    return {};
}

std::string AboutDescription(const TLblData& version) {
    return "Version : " + version.LblDateiVersion + "\nDatum   : " + version.LblVersionDate + "\n" + kRightsNotice;
}

// Without a bar, find gives npos and the whole hint is returned. "Save|Save the project" gives
// "Save".
std::string_view HintShort(std::string_view hint) { return hint.substr(0, hint.find('|')); }

std::string_view HintLong(std::string_view hint) {
    const std::size_t bar = hint.find('|');
    // Same example gives "Save the project"; without a bar the whole hint is returned, as in
    // HintShort.
    return bar == std::string_view::npos ? hint : hint.substr(bar + 1);
}

std::vector<TextTable> FileMenuTextTables() {
    return {{"file menu", kFrameTexts, false}, {"file menu items", kItemCaptions, false}};
}

}  // namespace qx
