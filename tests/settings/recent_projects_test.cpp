/*
 * Tests the recent-projects list: putting pinned entries ahead of unpinned ones, looking an entry
 * up by its path, adding and moving entries, and the bound on its length, both for direct
 * additions and for entries parsed from a settings document. Lists are written as letter strings
 * through ListOf and read back through LettersOf, so each expectation is one short string.
 */
#include "model/recent_projects.h"

#include <gtest/gtest.h>

#include "model/settings_document.h"

namespace qx {
namespace {

// "aBc": one entry per letter, capitals pinned; the letter is the name, "/p/<letter>.qpf" the path.
RecentProjects ListOf(std::string_view letters) {
    RecentProjects list;
    for (char c : letters) {
        const char lower = static_cast<char>(std::tolower(c));
        // Both name and path use the lower-case letter, so "A" and "a" stand for the same project
        // and differ only in the pin.
        list.push_back({std::string(1, lower), "/p/" + std::string(1, lower) + ".qpf", std::isupper(c) != 0});
    }
    return list;
}

std::string LettersOf(const RecentProjects& list) {
    std::string out;
    // Only the first character of each name is read, so this turns back into letters only lists
    // built from one-letter names.
    for (const auto& e : list) out += e.Pinned ? static_cast<char>(std::toupper(e.PrjName[0])) : e.PrjName[0];
    return out;
}

TEST(RecentProjects, SortIsOneExchangePass) {
    struct Case {
        const char* before;
        const char* after;
    };
    // The cases pin the outcome of one pass rather than a stable grouping: "aBC" ends as "CBa"
    // with C ahead of B, and "aBcD" as "DBca", while lists whose pinned entries already lead stay
    // as they are.
    const Case cases[] = {
        {"aBC", "CBa"},  // the remembered entry keeps deciding after it moved
        {"ABc", "ABc"},  {"abc", "abc"}, {"", ""}, {"a", "a"},
        {"aB", "Ba"},    {"abC", "Cba"}, {"aBcD", "DBca"},
    };
    for (const auto& c : cases) {
        RecentProjects list = ListOf(c.before);
        SortRecentProjects(list);
        EXPECT_EQ(LettersOf(list), c.after) << c.before;
    }
}

TEST(RecentProjects, EveryPinnedEntryEndsAheadOfEveryUnpinned) {
    // All 128 pin patterns over the seven letters a to g; bit i of mask pins letter i.
    for (unsigned mask = 0; mask < (1u << 7); ++mask) {
        std::string letters;
        for (int i = 0; i < 7; ++i) letters += (mask >> i & 1) ? static_cast<char>('A' + i) : static_cast<char>('a' + i);
        RecentProjects list = ListOf(letters);
        SortRecentProjects(list);
        const auto firstUnpinned = std::find_if(list.begin(), list.end(), [](auto& e) { return !e.Pinned; });
        // Only the grouping and the count are checked here, not the order inside each group.
        EXPECT_TRUE(std::none_of(firstUnpinned, list.end(), [](auto& e) { return e.Pinned; })) << letters;
        EXPECT_EQ(list.size(), letters.size());
    }
}

TEST(RecentProjects, FindTakesTheLastExactMatch) {
    RecentProjects list = ListOf("abc");
    list.push_back({"a", "/p/a.qpf", true});
    // The path is at index 0 and index 3, and the later index wins.
    EXPECT_EQ(FindRecentProject(list, "/p/a.qpf"), 3);
    EXPECT_EQ(FindRecentProject(list, "/p/b.qpf"), 1);
    // Matching is exact, so a path that differs only in letter case is not found.
    EXPECT_EQ(FindRecentProject(list, "/P/B.qpf"), -1);
    EXPECT_EQ(FindRecentProject(list, ""), -1);
}

TEST(RecentProjects, ReopenedProjectKeepsItsPinAndMovesUp) {
    RecentProjects list = ListOf("ABcd");
    // d is already in the list, so the pin passed in is not applied and d stays unpinned.
    AddRecentProject(list, "d", "/p/d.qpf", /*pinned=*/true, /*append=*/false);
    // To the top, still unpinned; the pass then puts the pinned ones ahead of it again.
    EXPECT_EQ(LettersOf(list), "BAdc");

    AddRecentProject(list, "a", "/p/a.qpf", /*pinned=*/false, /*append=*/false);
    EXPECT_EQ(LettersOf(list), "ABdc");

    AddRecentProject(list, "e", "/p/e.qpf", false, false);
    EXPECT_EQ(LettersOf(list), "BAedc");

    AddRecentProject(list, "c", "/p/c.qpf", true, /*append=*/true);  // already there: no duplicate
    EXPECT_EQ(LettersOf(list), "BAedc");
}

TEST(RecentProjects, ThirtyEntriesOfADocumentLeaveTwentySix) {
    std::string xml = "<?xml version=\"1.0\"?><QuelixXML><QuelixPro><RecentProjekts>";
    for (int i = 1; i <= 30; ++i) xml += "<RecentPrj File=\"/p/" + std::to_string(i) + ".qpf\" PINNED=\"false\"/>";
    xml += "</RecentProjekts></QuelixPro></QuelixXML>";
    WindowGeometry g;
    RecentProjects list;
    // The existence check accepts every path, so only the bound removes entries; each name is the
    // file name taken from the File attribute.
    ASSERT_EQ(ParseSettingsDocument(xml, g, list, [](const std::string&) { return true; }), SettingsDocStatus::Ok);

    // From the 27th on every new entry first removes the 25th.
    std::vector<std::string> expected;
    for (int i = 1; i <= 24; ++i) expected.push_back(std::to_string(i) + ".qpf");
    // Worked through: 1 to 26 fit, then 27 removes 25, 28 removes 26, 29 removes 27 and 30 removes
    // 28, which leaves 1 to 24, 29 and 30.
    expected.push_back("29.qpf");
    expected.push_back("30.qpf");
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back(e.PrjName);
    EXPECT_EQ(names, expected);
}

TEST(RecentProjects, NewEntriesGoOnTopAndTheListStaysBounded) {
    RecentProjects list;
    for (int i = 1; i <= 40; ++i) AddRecentProject(list, std::to_string(i), "/p/" + std::to_string(i), false, false);
    ASSERT_EQ(list.size(), kMaxRecentProjects);
    EXPECT_EQ(list.front().PrjName, "40");
    EXPECT_EQ(list.back().PrjName, "1");  // inserting on top removes from the middle, the oldest stays
}

}  // namespace
}  // namespace qx
