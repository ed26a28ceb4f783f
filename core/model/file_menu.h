#pragma once
// What the file menu (start page) shows, apart from how: its command list with page tags, the rows of
// the recent list, the templates with their descriptions, the help entry and the about text.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/app_services.h"
#include "model/language.h"
#include "model/project_templates.h"
#include "model/recent_projects.h"
#include "model/version_info.h"

namespace qx {

// The maker's address the help entries open and the rights notice of the about texts.
inline constexpr const char* kMakerHomePage = "https://example.invalid/quelix";
inline constexpr const char* kRightsNotice = "(c) the Quelix developers";

enum class FileMenuCommand { Save, SaveAs, Open, Close, Recent, New, Print, Help, Options, Exit };

// Page tags: 0 runs a command, 1 to 4 bring a page to the front, 5 runs the options.
inline constexpr int kPageCommand = 0;
inline constexpr int kPageRecent = 1;
inline constexpr int kPageNew = 2;
inline constexpr int kPagePrint = 3;
inline constexpr int kPageHelp = 4;
inline constexpr int kPageOptions = 5;

struct FileMenuItem {
    FileMenuCommand command;
    const char* name;
    Text caption;
    int tag;
};

// The command list in its order.
std::span<const FileMenuItem> FileMenuItems();
// Position of the item of `command` in that list.
int FileMenuRow(FileMenuCommand command);

// Text shown in the description when a page comes to the front; nullptr where it stays as it is.
const Text* PageDescription(int tag);

// One row of the recent list: the section heading, a project (index into the list) or the gap between
// the last pinned and the first unpinned project.
struct RecentRow {
    enum class Kind { Section, Project, Separator };
    Kind kind;
    int entry = -1;
    bool operator==(const RecentRow&) const = default;
};
std::vector<RecentRow> RecentRows(const RecentProjects& list);

// Stores a pin the user toggled and sorts; the list is left alone when `path` is not in it.
bool SetRecentPinned(RecentProjects& list, std::string_view path, bool pinned);

struct FileMenuTemplate {
    ProjectTemplate kind;
    Text caption;
    std::span<const char* const> description;  // German in both languages
};
// In the order of the template list.
std::span<const FileMenuTemplate> FileMenuTemplates();
// The installed template file of position `index` (a copy in the data folder wins); empty past the end.
std::string TemplateFile(const AppServices& services, std::size_t index);

// The about entry: "Version : ...", "Datum   : ..." and the rights notice, one per line.
std::string AboutDescription(const TLblData& version);

// The frame's captions and hints.
namespace menu_text {
inline constexpr Text kRecentSection{"Zuletzt verwendete Projekte", "Recently Used Projects"};
inline constexpr Text kRecentEmpty{
    "Noch keine Projekte geöffnet. Öffnen Sie ein Projekt mit \"Öffnen\" oder legen Sie unter \"Neu\" eines aus einer "
    "Vorlage an.",
    "No projects opened yet. Open a project with \"Open\", or create one from a template under \"New\"."};
inline constexpr Text kTemplatesSection{"Verfügbare Vorlagen", "Available Templates"};
inline constexpr Text kStandardGroup{"Standard", "Standard"};
inline constexpr Text kMoreGroup{"Weitere", "More"};
inline constexpr Text kPrintSection{"Drucken", "Print"};
inline constexpr Text kPrintProject{"   Drucke Projekt", "   Print Project"};
inline constexpr Text kSupportSection{"Support", "Support"};
inline constexpr Text kHowToReachUs{"So erreichen Sie uns", "How to Reach Us"};
inline constexpr Text kInfoSection{"Info", "Info"};
inline constexpr Text kDescriptionLabel{"Beschreibung", "Description"};
inline constexpr Text kProgramSection{"QuelixPro", "QuelixPro"};
inline constexpr Text kPageRecentText{"Zuletzt Verwendete Projekte", "Recently Used Projects"};
inline constexpr Text kPageNewText{"Neues Projekt erzeugen", "Create New Project"};
inline constexpr Text kPagePrintText{"Projekt drucken", "Print Project"};
inline constexpr Text kOpenCaption{"Ö&ffnen...", "&Open..."};
inline constexpr Text kOpenHint{"Öffnen|Vorhandene Datei öffnen", "Open|Open an existing file"};
inline constexpr Text kSaveCaption{"&Speichern", "&Save"};
inline constexpr Text kSaveHint{"Speichern|Projekt speichern", "Save|Save the project"};
inline constexpr Text kSaveAsCaption{"Speichern &unter...", "Save &As..."};
inline constexpr Text kSaveAsHint{"Speichern unter|Aktive Datei unter einem neuen Namen speichern",
                                  "Save As|Save the active file under a new name"};
inline constexpr Text kExitCaption{"&Beenden", "&Exit"};
inline constexpr Text kExitHint{"Beenden|Anwendung beenden", "Exit|Close the application"};
// Shown as they stand in both languages.
inline constexpr Text kAboutCaption{"Info zu QuelixPro", "Info zu QuelixPro"};
inline constexpr Text kProjectFilter{"FAT Projekte (*.qpf *.QPF)", "FAT Projekte (*.qpf *.QPF)"};
inline constexpr Text kPinHint{"Projekt oben in der Liste anheften oder lösen", "Pin the project to the top of the list, or unpin it"};
// The about box.
inline constexpr Text kAboutBoxTitle{"Info zu QuelixPro", "About QuelixPro"};
inline constexpr Text kAboutBoxPurpose{"Konfiguration der Anzeigetableaus und ihres Busses",
                                       "Configuration of the display panels and their bus"};
inline constexpr Text kAboutBoxVersion{"Version %s vom %s", "Version %s of %s"};
inline constexpr Text kAboutBoxOk{"OK", "OK"};
}  // namespace menu_text

// The short text of a hint "short|long" (the part before the bar), and the long one.
std::string_view HintShort(std::string_view hint);
std::string_view HintLong(std::string_view hint);

}  // namespace qx
