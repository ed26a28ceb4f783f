/*
 * Tests the File menu model. RecentRows turns the recent list into a section row, then the project
 * rows, with one separator after the last pinned entry. SetRecentPinned changes an entry's pin by
 * exact path. Template files resolve through AppServices, and page, about and hint texts come from
 * tables. OptionChoices maps radio positions to language IDs and log levels.
 */
#include "model/file_menu.h"

#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include "model/option_choices.h"
#include "temp_dir.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// Each character becomes the project "x.qpf" at "/p/x.qpf". An upper-case character makes it
// pinned.
RecentProjects List(std::string_view pins) {
    RecentProjects list;
    for (char c : pins) {
        const char name = static_cast<char>(std::tolower(c));
        list.push_back({std::string(1, name) + ".qpf", std::string("/p/") + name + ".qpf", c != name});
    }
    return list;
}

// Rows as text: "S" section, "-" separator, a project by its name's letter.
std::string RowsText(const RecentProjects& list) {
    std::string out;
    for (const auto& r : RecentRows(list)) {
        switch (r.kind) {
            case RecentRow::Kind::Section: out += 'S'; break;
            case RecentRow::Kind::Separator: out += '-'; break;
            // A project row carries its index into the list; the row prints the first letter of
            // that entry's name.
            case RecentRow::Kind::Project: out += list[static_cast<std::size_t>(r.entry)].PrjName[0]; break;
        }
    }
    return out;
}

// Capital letters are pinned entries.
TEST(FileMenu, RecentRowsPutTheSeparatorAfterTheLastPinnedEntry) {
    // The separator appears only when a pinned entry is followed by an unpinned one. All pinned
    // ("AB") or none pinned ("abc") gives no separator, and an empty list still has its section
    // row.
    const struct {
        const char* list;
        const char* rows;
    } cases[] = {
        {"", "S"}, {"abc", "Sabc"}, {"ABc", "Sab-c"}, {"AB", "Sab"}, {"Ab", "Sa-b"},
    };
    for (const auto& c : cases) EXPECT_EQ(RowsText(List(c.list)), c.rows) << c.list;
}

TEST(FileMenu, APinTakesEffectWhenTheListIsBuiltAgain) {
    RecentProjects list = List("ABc");
    // With c pinned too, all entries are pinned, so the separator goes away and the order stays.
    ASSERT_TRUE(SetRecentPinned(list, "/p/c.qpf", true));
    EXPECT_EQ(RowsText(list), "Sabc");
    // Unpinning the first entry: the exchange pass carries it to the end.
    ASSERT_TRUE(SetRecentPinned(list, "/p/a.qpf", false));
    EXPECT_EQ(RowsText(list), "Scb-a");
    EXPECT_FALSE(SetRecentPinned(list, "/p/A.qpf", true)) << "paths compare with letter case";
    EXPECT_EQ(RowsText(list), "Scb-a");
}

TEST(FileMenu, TemplatesComeFromTheDataFolderOrTheInstalledData) {
    TempDir dir;
    const AppServices services(dir.Slash());
    const char* names[] = {"Template_SingleFat.qpf", "Template_qpffat.qpf", "Template_qpfzelvarQ.qpf"};
    // Each template is looked up by index; an index equal to the count gives an empty path.
    ASSERT_EQ(FileMenuTemplates().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const fs::path file = TemplateFile(services, i);
        EXPECT_EQ(file.filename(), names[i]);
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_FALSE(FileMenuTemplates()[i].description.empty());
    }
    EXPECT_EQ(TemplateFile(services, std::size(names)), "");

    fs::create_directories(dir / "System");
    WriteAll(dir / "System" / names[1], "x");
    // A template in the data folder's System folder wins over the installed one.
    EXPECT_EQ(fs::path(TemplateFile(services, 1)), dir / "System" / names[1]);
}

TEST(FileMenu, PagesAboutTextAndHints) {
    EXPECT_STREQ(PageDescription(kPageRecent)->en, "Recently Used Projects");
    EXPECT_STREQ(PageDescription(kPageNew)->de, "Neues Projekt erzeugen");
    EXPECT_STREQ(PageDescription(kPagePrint)->de, "Projekt drucken");
    // Tags without a description, including the unknown tag 9, give nullptr.
    for (int tag : {kPageCommand, kPageHelp, kPageOptions, 9}) EXPECT_EQ(PageDescription(tag), nullptr) << tag;

    // The version is padded to four parts and the date is rewritten as dd.mm.yyyy, followed by
    // kRightsNotice.
    EXPECT_EQ(AboutDescription(MakeVersionInfo("2.1.7", "2026-02-01", "")),
              std::string("Version : 2.1.7.0\nDatum   : 01.02.2026\n") + kRightsNotice);

    EXPECT_EQ(HintShort(menu_text::kExitHint.en), "Exit");
    EXPECT_EQ(HintLong(menu_text::kExitHint.en), "Close the application");
    // A hint with no short/long split gives the whole text for both parts.
    EXPECT_EQ(HintShort("plain"), "plain");
    EXPECT_EQ(HintLong("plain"), "plain");
}

TEST(OptionChoices, RadioPositionsMapToLanguageAndLevel) {
    const struct {
        int languageId, choice, back;
    } languages[] = {{1033, 1, 1033}, {1031, 0, 1031}, {2055, 0, 1031}, {0, 0, 1031}};
    for (const auto& c : languages) {
        EXPECT_EQ(LanguageChoice(c.languageId), c.choice) << c.languageId;
        EXPECT_EQ(LanguageIdOfChoice(c.choice), c.back) << c.languageId;
    }
    // Levels outside 0..2 fall back to position 0.
    const int levels[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& l : levels) EXPECT_EQ(LogLevelChoice(l[0]), l[1]) << l[0];
}

}  // namespace
}  // namespace qx::test
