// The message-text page with 15 550 rows: load into the page, sort, duplicate marking and a view
// switch as model operations without painting, then one full paint of the visible rows offscreen.
// Prints the median and the slowest of several runs in ms.
#include <QApplication>
#include <QPixmap>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "editors/message_texts_page.h"
#include "model/project_state.h"

namespace {

using namespace qx;
using Clock = std::chrono::steady_clock;

// With nine runs the median printed is the fifth-fastest, index 9 / 2 = 4 of the sorted times.
constexpr int kRows = 15550;
constexpr int kRuns = 9;

std::vector<TFatDataType> ShuffledRows() {
    std::vector<TFatDataType> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        auto& r = rows[static_cast<std::size_t>(i)];
        r.sLinie = std::to_string(1 + i / 100);
        r.sMelder = std::to_string(i % 100);
        r.AlText1 = "Melder " + std::to_string(i);
        r.AlText2 = "Halle " + std::to_string(i % 50);
        if (i % 5 == 0) r.StText1 = "Eigene";
    }
    rows[100] = rows[99];  // one duplicate to mark
    // The fixed seed gives the same shuffled order on every run, so timings stay comparable.
    std::shuffle(rows.begin(), rows.end(), std::mt19937(7));
    return rows;
}

// prepare runs outside the timed span, so each run starts from the same state and only op is
// measured.
void Measure(const char* what, const std::function<void()>& prepare, const std::function<void()>& op) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto t0 = Clock::now();
        op();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %8.2f ms   slowest %8.2f ms\n", what, ms[ms.size() / 2], ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the page show and paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProjectDocument doc;
    ProjectState st;
    AddNewDevice(st);
    doc.Reset(std::move(st), "");
    SilentDialogs dialogs;
    PostQueue posts;
    AppSettings settings;
    ui::PageContext ctx{doc, dialogs, posts, settings, nullptr, ""};
    ui::MessageTextsPage page(ctx);
    page.resize(1200, 800);
    page.show();

    const std::vector<TFatDataType> rows = ShuffledRows();
    TMsgConfData conf;
    conf.cTxtformat = 1;
    std::printf("%d message texts, format 1\n", kRows);
    // Each run reloads the same rows into the page, replacing what the previous run loaded.
    Measure("load (sorts and marks duplicates)", [] {}, [&] { page.LoadMsgListData(rows, conf); });

    std::vector<TFatDataType> work;
    // work is reset to the shuffled rows before each sort, so every run sorts the same input.
    Measure("sort of a shuffled list", [&] { work = rows; }, [&] { SortRows(work); });
    // Marking is timed on a list that prepare has just sorted.
    Measure("duplicate marking", [&] { SortRows(work); }, [&] { (void)DuplicateMarks(work); });
    Measure("sort + marking in the page's model", [&] { page.LoadMsgListData(rows, conf); },
            [&] { page.model().Sort(); });

    int view = 0;
    // ++view % 3 cycles through three grid views, so each run switches to a view other than the
    // current one.
    Measure("view switch", [] {}, [&] { page.SetView(static_cast<TGridView>(++view % 3)); });
    // grab paints the viewport into a pixmap, which times a full paint of the visible rows
    // offscreen.
    Measure("paint of the visible rows", [] {}, [&] { (void)page.grid()->viewport()->grab(); });
    std::printf("rows shown: %d, duplicates: %d\n", page.model().rowCount(), page.model().duplicateCount());
    return 0;
}
