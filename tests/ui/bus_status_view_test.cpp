// The bus status view: reports and the silence timer reach the list.
#include "trace/bus_status_view.h"

#include <QIcon>
#include <QImage>
#include <QTableView>
#include <gtest/gtest.h>

#include "screenshot.h"

namespace qx::ui {
namespace {

QString Cell(BusStatusView& v, int row, int column, int role = Qt::DisplayRole) {
    QAbstractItemModel* m = v.table().model();
    return m->data(m->index(row, column), role).toString();
}

TEST(BusStatusView, ReportsAndSilenceShowInTheRows) {
    FakeClock clock;
    BusStatusView v(clock, Lang::En);
    v.show();
    v.Report(4, 1, 0);  // the first report for device 4 creates rows 1 to 4
    ASSERT_EQ(v.table().model()->rowCount(), 4);
    EXPECT_EQ(Cell(v, 3, 0), QStringLiteral("4"));

    v.Report(3, 2, 1);  // addressed twice on channel 2 without an answer in between
    v.Report(3, 2, 1);
    EXPECT_EQ(Cell(v, 2, 3), QStringLiteral("CH 2 antwortet nicht "));
    EXPECT_EQ(Cell(v, 2, 2, Qt::ToolTipRole), QStringLiteral("not answering"));
    v.Report(3, 2, 0);  // and it answers again
    EXPECT_EQ(Cell(v, 2, 3), QString());

    // Four rows: six seconds of silence are allowed, then the channels count as dead.
    v.Report(4, 2, 0);
    clock.Advance(6000);
    v.Tick();
    EXPECT_EQ(Cell(v, 3, 1, Qt::ToolTipRole), QStringLiteral("OK"));
    clock.Advance(1);
    v.Report(4, 1, 0);
    v.Tick();
    EXPECT_EQ(Cell(v, 3, 3), QStringLiteral("CH 2 tot "));
    EXPECT_EQ(Cell(v, 0, 3), QStringLiteral("CH 1 tot CH 2 tot "));
    SaveScreenshot(v, QStringLiteral("bus_status_view_en"));

    // Shown again: every record starts over, the count of rows stays for the run.
    v.hide();
    v.show();
    EXPECT_EQ(v.table().model()->rowCount(), 0);
    v.Report(1, 1, 0);
    EXPECT_EQ(v.table().model()->rowCount(), 4);
    v.Relabel(Lang::De);
    EXPECT_EQ(v.table().model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Beschreibung"));
}

// Without any icon theme (the package requires none) every state still shows its own symbol.
TEST(BusStatusView, StateSymbolsShowWithoutAnIconTheme) {
    struct Restore {
        QString theme = QIcon::themeName(), fallback = QIcon::fallbackThemeName();
        QStringList paths = QIcon::themeSearchPaths();
        ~Restore() {
            QIcon::setThemeSearchPaths(paths);
            QIcon::setFallbackThemeName(fallback);
            QIcon::setThemeName(theme);
        }
    } restore;
    QIcon::setThemeSearchPaths({});
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    FakeClock clock;
    BusStatusView v(clock, Lang::En);
    QAbstractItemModel* m = v.table().model();
    const auto image = [&](int row, int column) {
        return m->data(m->index(row, column), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    const auto state = [&](int row, int column) { return m->data(m->index(row, column), Qt::ToolTipRole).toString(); };
    v.Report(4, 1, 0);
    ASSERT_EQ(state(3, 1), QStringLiteral("OK"));
    const QImage ok = image(3, 1);
    v.Report(2, 2, 1);
    v.Report(2, 2, 1);  // device 2 channel 2: addressed twice without an answer
    ASSERT_EQ(state(1, 2), QStringLiteral("not answering"));
    const QImage warning = image(1, 2);
    EXPECT_FALSE(ok.isNull());
    EXPECT_FALSE(warning.isNull());
    EXPECT_NE(ok, warning);
}

}  // namespace
}  // namespace qx::ui
