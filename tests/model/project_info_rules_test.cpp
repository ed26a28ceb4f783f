/*
 * Tests the project-info helpers. Notes convert between the page's line feeds and the record's CR
 * LF. An edit is stored only when a field other than the change date differs, and the date passed
 * in then becomes the change date.
 */
#include "model/project_info_rules.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(ProjectInfoRules, NotesConvertBetweenLineFeedsAndCrLf) {
    const struct {
        const char* page;
        const char* record;
    } cases[] = {{"", ""}, {"a", "a"}, {"a\nb", "a\r\nb"}, {"\n\n", "\r\n\r\n"}, {"a\nb\n", "a\r\nb\r\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(NotesToRecord(c.page), c.record);
        EXPECT_EQ(NotesFromRecord(c.record), c.page);
    }
    // Only an LF is widened, so an existing CR LF pair is not doubled.
    EXPECT_EQ(NotesToRecord("a\r\nb"), "a\r\nb") << "CR LF stays single";
    EXPECT_EQ(NotesFromRecord("a\rb"), "a\rb") << "a lone CR is no line end";
}

TEST(ProjectInfoRules, ChangeDateFollowsRealChangesOnly) {
    TProjectRec loaded;
    loaded.changeDate = "01.01.2020";
    TProjectRec edited = loaded;
    edited.changeDate = "typed";  // the shown date is never taken
    // The typed change date is left out of the comparison, so this edit counts as unchanged and
    // yields nothing to store.
    EXPECT_FALSE(ProjectEditToStore(edited, loaded, "02.02.2022"));
    edited.Prj_Name = "Neu";
    const auto stored = ProjectEditToStore(edited, loaded, "02.02.2022");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->changeDate, "02.02.2022");
    EXPECT_EQ(stored->Prj_Name, "Neu");
    // ShortDate writes day and month with two digits each, separated by dots, followed by the
    // four-digit year.
    EXPECT_EQ(ShortDate({2026, 3, 7}), "07.03.2026");
}

}  // namespace
}  // namespace qx
