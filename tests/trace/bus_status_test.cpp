/*
 * The bus-status model is driven with a fake clock. SetData(device, channel, flag) reports
 * traffic: flag 0 marks the device as sending and flag 1 is a sign that it does not answer. Rows
 * are created up to the highest device reported. OnTimer, fired after the clock advances, marks
 * channels silent beyond the limit as dead. The tests read the results back as row symbols,
 * descriptions and record statuses.
 */
#include <gtest/gtest.h>

#include "trace/bus_status.h"

namespace qx {
namespace {

// The fixture opens the model once. Seconds(s) then advances the fake clock 1000 ms and fires the
// timer once for each second.
struct StatusFixture {
    FakeClock clock;
    BusStatusModel model{clock};
    StatusFixture() { model.Open(); }
    void Seconds(int s) {
        for (int i = 0; i < s; ++i) {
            clock.Advance(1000);
            model.OnTimer();
        }
    }
    // Row numbers are 1-based, and `at` throws for a row that does not exist.
    const BusStatusRow& Row(int n) const { return model.Rows().at(static_cast<std::size_t>(n - 1)); }
};

TEST(BusStatus, FirstReportCreatesRowsAndSilentDevicesDie) {
    StatusFixture f;
    f.model.SetData(5, 1, 0);
    ASSERT_EQ(f.model.Rows().size(), 5u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(f.model.Record(n).Ch1.Status, TLevel::stUnknown);
    EXPECT_EQ(f.model.Record(5).Ch1.Status, TLevel::stOK);
    EXPECT_EQ(f.Row(1).caption, "1");
    // limit: 5 rows * 1000 + 2000 = 7 s; keep device 5 alive on channel 1
    for (int s = 0; s < 8; ++s) {
        f.clock.Advance(1000);
        f.model.SetData(5, 1, 0);
        f.model.OnTimer();
    }
    // After 8 s, past the 7 s limit, device 2 has symbol 2 and both channels dead. Device 5, fed
    // on channel 1 every second, has only channel 2 dead.
    EXPECT_EQ(f.model.Record(2).Ch1.Status, TLevel::stError);
    EXPECT_EQ(f.Row(2).symbol1, 2);
    EXPECT_EQ(f.Row(2).description, "CH 1 tot CH 2 tot ");
    EXPECT_EQ(f.Row(5).symbol1, 0);
    EXPECT_EQ(f.Row(5).description, "CH 2 tot ");
}

TEST(BusStatus, WarningNeedsASecondSignAndSendingClearsIt) {
    StatusFixture f;
    f.model.SetData(3, 2, 0);
    f.model.SetData(3, 2, 1);
    // The third argument 1 marks device 3 as unanswered on channel 2. A second such report is
    // needed before the warning symbol 1 appears.
    EXPECT_EQ(f.Row(3).symbol2, 0);  // one unanswered address is not yet a fault
    f.model.SetData(3, 2, 1);
    EXPECT_EQ(f.Row(3).symbol2, 1);
    EXPECT_EQ(f.Row(3).description, "CH 2 antwortet nicht ");
    f.model.SetData(3, 2, 0);
    EXPECT_EQ(f.Row(3).symbol2, 0);
    EXPECT_EQ(f.Row(3).description, "");
    f.model.SetData(3, 2, 1);  // the answer reset the pending sign
    EXPECT_EQ(f.Row(3).symbol2, 0);
}

TEST(BusStatus, SilenceLimitGrowsWithRows) {
    StatusFixture f;
    for (int n = 1; n <= 4; ++n) {
        f.model.SetData(n, 1, 0);
        f.model.SetData(n, 2, 0);
    }
    // Four rows give 4 × 1000 + 2000 = 6000 ms. At exactly 6 s the rows are still alive; one more
    // second makes both channels dead.
    EXPECT_EQ(f.model.SilenceLimitMs(), 6000);
    f.Seconds(6);
    EXPECT_EQ(f.Row(1).symbol1, 0);
    f.Seconds(1);
    EXPECT_EQ(f.Row(1).symbol1, 2);
    EXPECT_EQ(f.Row(1).symbol2, 2);
    EXPECT_EQ(f.Row(1).description, "CH 1 tot CH 2 tot ");
    f.model.SetData(1, 1, 0);  // error -> OK when it sends again
    EXPECT_EQ(f.Row(1).description, "CH 2 tot ");
}

TEST(BusStatus, ReportsOutsideTheRowsAreIgnoredAndTimerOffDoesNothing) {
    StatusFixture f;
    // Device addresses 0 and 33 and channel 3 create no row, so none is in use.
    f.model.SetData(0, 1, 0);
    f.model.SetData(33, 1, 0);
    f.model.SetData(2, 3, 0);
    EXPECT_EQ(f.model.RowsInUse(), 0);
    f.model.SetData(1, 1, 0);
    // With the timer off, 10 s of ticks leave row 1's symbol at 0.
    f.model.SetTimerActive(false);
    f.Seconds(10);
    EXPECT_EQ(f.Row(1).symbol1, 0);
}

}  // namespace
}  // namespace qx
