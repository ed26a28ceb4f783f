/*
 * Tests the LZ page, which edits a device's 256-entry LZ assignment table. The tests cover
 * loading, choosing kinds through the combo box, bold marking of rows that differ from the
 * standard, and storing with its log lines. They also cover how invalid stored values are shown,
 * the standard button, and relabeling between German and English. The helpers read column 1 of the
 * `vle_LZ` table, which holds each row's kind text.
 */
#include "editors/lz_page.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "editor_fixture.h"
#include "model/lz_rules.h"
#include "screenshot.h"

namespace qx::ui {
namespace {

using test::Child;

// A row counts when its kind text is not "-", the text shown for an unassigned or invalid kind.
int RowsWithKind(QTableWidget& t) {
    int n = 0;
    for (int r = 0; r < t.rowCount(); ++r) n += t.item(r, 1)->text() != QLatin1String("-");
    return n;
}

// A bold kind marks a row that differs from the standard assignment.
int BoldRows(QTableWidget& t) {
    int n = 0;
    for (int r = 0; r < t.rowCount(); ++r) n += t.item(r, 1)->font().bold();
    return n;
}

// setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
// signal is emitted by hand to reach the page's handler.
void Choose(LzPage& page, int row, int kind) {
    auto* table = Child<QTableWidget>(page, "vle_LZ");
    table->setCurrentCell(row, 1);
    auto* box = Child<QComboBox>(page, "cbx_LZ");
    box->setCurrentIndex(kind);
    emit box->activated(kind);
}

TEST(LzPage, ADefaultDeviceShowsTheStandardAssignmentWithoutMarks) {
    test::EditorFixture f;
    LzPage page(f.ctx);
    page.Relabel(Lang::De);
    page.Load(0);
    auto* table = Child<QTableWidget>(page, "vle_LZ");
    EXPECT_EQ(table->rowCount(), 256);
    const TLzArray standard = StandardLz();
    // Standard entries equal to tLzNo show as "-", so they are subtracted from the 256 rows.
    EXPECT_EQ(RowsWithKind(*table), 256 - std::count(standard.begin(), standard.end(), tLzNo));
    EXPECT_EQ(BoldRows(*table), 0);
    EXPECT_EQ(table->item(14, 1)->text(), QStringLiteral("FeuerAlarm"));
    const auto rev = f.doc.revision();
    EXPECT_TRUE(page.Store());
    // Store succeeds but leaves the revision alone when nothing differs from the loaded data.
    EXPECT_EQ(f.doc.revision(), rev) << "unchanged: nothing stored";
    EXPECT_TRUE(f.LogLines().empty());
    page.resize(520, 420);
    page.show();
    SaveScreenshot(page, QStringLiteral("lz_page_de"));
}

// Every kind, chosen in either language, is stored with its own ordinal.
TEST(LzPage, EveryKindIsStoredWithItsOrdinal) {
    for (Lang lang : {Lang::De, Lang::En}) {
        test::EditorFixture f;
        f.language = lang;
        LzPage page(f.ctx);
        page.Relabel(lang);
        page.Load(1);
        // Kind k goes to row 100 + k, so each stored slot can later be checked against its own
        // ordinal.
        for (int kind = 0; kind < kLzDefCount; ++kind) Choose(page, 100 + kind, kind);
        EXPECT_EQ(Child<QLabel>(page, "lbl_EdtLz")->text().toStdString(),
                  std::string(lang == Lang::De ? "Zuweisung LZ Nr. " : "Assignment LZ no. ") + " 111");
        EXPECT_EQ(BoldRows(*Child<QTableWidget>(page, "vle_LZ")), kLzDefCount - 2)
            << "kind 0 equals the standard; the selected row is never bold";
        EXPECT_TRUE(page.Store());
        const TLzArray& lz = f.doc.device(1).LzArr;
        for (int kind = 0; kind < kLzDefCount; ++kind) EXPECT_EQ(lz[100 + kind], kind);
        const auto lines = f.LogLines();
        ASSERT_FALSE(lines.empty());
        // A change produces a change entry first and a saved entry last.
        EXPECT_EQ(lines.front(), std::string("D ") + kDbg0065LzChange);
        EXPECT_EQ(lines.back(), std::string("D ") + kDbg2201LzSaved);
        EXPECT_EQ(f.doc.device(0).LzArr, StandardLz()) << "other devices untouched";
    }
}

TEST(LzPage, InvalidKindsShowAsNoneAndTheStandardButtonRestoresAll) {
    test::EditorFixture f;
    TDeviceData d = f.doc.device(2);
    // Values 12 and 200 lie outside the kinds; row 14, standard "FeuerAlarm", is cleared to tLzNo.
    d.LzArr[7] = static_cast<tLzDef>(12);
    d.LzArr[9] = static_cast<tLzDef>(200);
    d.LzArr[14] = tLzNo;
    f.doc.StoreIfChanged(2, d);
    LzPage page(f.ctx);
    page.Relabel(Lang::De);
    page.Load(2);
    // Loading logs a single error that names only the first invalid value, 12, not 200.
    EXPECT_EQ(f.LogLines(), std::vector<std::string>{"E ERR2201 Fehler Mindestens ein ungültiger LZ Wert 12 "});
    EXPECT_EQ(Child<QTableWidget>(page, "vle_LZ")->item(9, 1)->text(), QStringLiteral("-"));
    EXPECT_TRUE(page.Store());
    // The invalid 200 is written back as tLzNo, because the row showed "-".
    EXPECT_EQ(f.doc.device(2).LzArr[9], tLzNo);
    EXPECT_EQ(f.doc.device(2).LzArr[14], tLzNo);

    // The button resets every row, including the ones that held invalid values.
    Child<QPushButton>(page, "btn_Standard")->click();
    EXPECT_TRUE(page.Store());
    EXPECT_EQ(f.doc.device(2).LzArr, StandardLz());
}

TEST(LzPage, RelabelsTheKindsAndColumns) {
    test::EditorFixture f;
    LzPage page(f.ctx);
    page.Relabel(Lang::En);
    page.Load(0);
    auto* table = Child<QTableWidget>(page, "vle_LZ");
    // The English kind text carries a leading space, unlike the German "FeuerAlarm".
    EXPECT_EQ(table->item(14, 1)->text(), QStringLiteral(" Fire Alarm"));
    EXPECT_EQ(Child<QPushButton>(page, "btn_Standard")->accessibleName(), QStringLiteral("DOD Standard LZ"));
    page.Relabel(Lang::De);
    EXPECT_EQ(table->item(12, 1)->text(), QStringLiteral("Störung"));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("LZ_Nummer"));
    test::ExpectAccessibleNames(page);
}

}  // namespace
}  // namespace qx::ui
