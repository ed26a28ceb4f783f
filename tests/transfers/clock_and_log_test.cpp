/*
 * Tests of the device clock and the device logs against the fixture's simulated bus. ClockTest
 * fixes the PC's local time and switches the device's build text to choose between the old and the
 * new clock format. It then checks the frame sent, the stored clock offset, and the deviation
 * check with its dialog. DeviceLogTest puts message and event rows into the log store and reads
 * them back as table rows and CSV. It also covers a device that goes silent during a read, and the
 * clearing of messages.
 */
#include <gtest/gtest.h>

#include "transfer_fixture.h"

namespace qx::test {
namespace {

constexpr const char* kOldBuild = "Mar  1 2021 10:00:00";  // before 211126: BCD clock
constexpr const char* kNewBuild = "Dec  1 2022 10:00:00";

class ClockTest : public TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        // Every clock test starts from a PC time of 5 March 2024, 12:30:00; the expected frames
        // and question texts below derive from it.
        clock.SetLocal({2024, 3, 5, 12, 30, 0, 0, 2});
    }
};

TEST_F(ClockTest, SetTimeSendsTheDeviceFormat) {
    struct Case {
        const char* build;
        Bytes data;
    };
    // The same time in both formats: the old build sends each field as BCD, so year 24 goes out as
    // 0x24 and 30 minutes as 0x30, while the new build sends plain 24 and 30.
    const Case cases[] = {
        {kOldBuild, {0x24, 0x03, 0x05, 0x12, 0x30, 0x00}},
        {kNewBuild, {24, 3, 5, 12, 30, 0}},
    };
    for (const auto& c : cases) {
        Dev().buildText = c.build;
        // Only bytes written after this point are searched, so the first case's frame cannot
        // satisfy the second.
        const std::size_t before = wire->WrittenByA().size();
        ASSERT_TRUE(DeviceClock(env()).SetRtcTime()) << c.build;
        const Bytes written = wire->WrittenByA();
        const Bytes frame = BuildFrame('h', 0, c.data);
        EXPECT_TRUE(std::search(written.begin() + static_cast<std::ptrdiff_t>(before), written.end(), frame.begin(),
                                frame.end()) != written.end())
            << c.build;
        EXPECT_EQ(logStore->clockOffsetS[1], 0) << c.build << ": the device now runs with the PC";
    }
}

TEST_F(ClockTest, ReadShowsOldFormatAsItsDigits) {
    Dev().buildText = kOldBuild;
    // Moving the device back 1095 days gives a year that, in the old format, arrives as the BCD
    // byte 0x21. Formatting it with the new format prints those hex digits as the year 2021.
    logStore->clockOffsetS[1] = -1095 * 86400LL;  // 6 March 2021
    TRtcDT raw;
    ASSERT_TRUE(DeviceClock(env()).ReadRtc(raw, 0));
    EXPECT_EQ(raw.year2, 0x21);
    EXPECT_EQ(blocks::ClockText(raw, blocks::tDt211126, "  ").substr(0, 10).substr(6), "2021");
    EXPECT_TRUE(PostedContains(PostKind::LogLine, "I INF9012 COM Device 0 Reading >Time<"));
}

TEST_F(ClockTest, CheckAsksOnlyBeyondTenSeconds) {
    struct Case {
        const char* build;
        std::int64_t deviceAheadS;
        bool asks;
        const char* firstLine;
    };
    // deviceAheadS is how far the device runs ahead, and the reported deviation is PC minus
    // device. So -10 gives 10 seconds and stays within the limit, while -11 asks. A day or forty
    // days ahead yields an invalid day or month instead of a number.
    const Case cases[] = {
        {kNewBuild, -10, false, "Device clock deviation 10 seconds"},
        {kNewBuild, -11, true, "Device clock deviation 11 seconds"},
        {kOldBuild, 11, true, "Device clock deviation -11 seconds"},
        {kNewBuild, 86400, true, "Device clock  Invalid day"},
        {kNewBuild, 40 * 86400, true, "Device clock  Invalid month"},
    };
    for (const auto& c : cases) {
        Dev().buildText = c.build;
        logStore->clockOffsetS[1] = c.deviceAheadS;
        // Cleared for each case, so the dialog count belongs to this check alone.
        dialogs.shown.clear();
        const RtcCheck r = DeviceClock(env()).CheckDeviceRtc();
        ASSERT_TRUE(r.read) << c.firstLine;
        EXPECT_EQ(r.firstLine, c.firstLine);
        EXPECT_EQ(!r.question.empty(), c.asks) << c.firstLine;
        EXPECT_EQ(dialogs.shown.size(), c.asks ? 1u : 0u) << c.firstLine;
        // The scripted dialogs answer Yes, so every case that asks ends with the clock set and the
        // offset back at zero. The question shows the PC time in dd.mm.yyyy form.
        if (c.asks) {
            EXPECT_TRUE(r.set) << "Yes sets the clock";
            EXPECT_EQ(logStore->clockOffsetS[1], 0);
            EXPECT_NE(r.question.find("\r\nPC:        05.03.2024  12:30:00 \r\n"), std::string::npos) << r.question;
        }
    }
}

class DeviceLogTest : public TransferFixture {};

TEST_F(DeviceLogTest, MessageRowsOf80And81Bytes) {
    // The first row has no vexo status; the second carries 0x3C together with the unlisted status
    // letter H.
    blocks::TMessageRow plain{"00000000012", "004", 'A', "Halle", "Nord", "Tor", 7, std::nullopt};
    blocks::TMessageRow vexo = plain;
    vexo.status = 'H';
    vexo.vexoStatus = 0x3C;
    logStore->messages[1] = {plain, vexo};
    std::vector<MessageRow> rows;
    ASSERT_TRUE(DeviceLogs(env()).ReadMessages(rows, 1, &progress));
    ASSERT_EQ(rows.size(), 2u);
    // Status A is shown as ALARM. Column 6 holds the numeric field and column 7 the vexo status in
    // hex, empty when there is none.
    EXPECT_EQ(rows[0][2], "ALARM");
    EXPECT_EQ(rows[0][6], "7");
    EXPECT_EQ(rows[0][7], "");
    EXPECT_EQ(rows[1][2], "Unbekannt >H<");
    EXPECT_EQ(rows[1][7], "3C");
    // The first CSV line holds the first five columns, each closed by a semicolon, and ends there.
    EXPECT_EQ(MessagesCsv(rows).substr(0, MessagesCsv(rows).find('\r')),
              rows[0][0] + ";" + rows[0][1] + ";ALARM;" + rows[0][3] + ";" + rows[0][4] + ";");
}

TEST_F(DeviceLogTest, EventTextsFromTheCatalogue) {
    SystemCatalogue cat;
    // A catalogue line maps a code to a text whose %s slots take, in order, the words after the
    // code in the event text: E101 12 4 fills in 12 and 4. The result comes out as UTF-8.
    cat.systemMessages = {"E101=Gruppe %s Melder %s gest\xF6rt", "E102=Neustart"};
    logStore->events[1] = {{3, 0, "E101 12 4"}, {1, 86400, "X999 frei text"}};
    std::vector<SysEventRow> rows;
    ASSERT_TRUE(DeviceLogs(env()).ReadSysEvents(rows, 1, &progress, CatalogueEventLookup(cat)));
    ASSERT_EQ(rows.size(), 2u);
    // Event time 0 prints as the start of the epoch; the leading field 3 prints as two digits.
    EXPECT_EQ(rows[0][0], "1970.01.01 00:00:00 ");
    EXPECT_EQ(rows[0][1], "E101 Gruppe 12 Melder 4 gest\xC3\xB6rt");
    EXPECT_EQ(rows[0][2], "03");
    EXPECT_EQ(rows[1][1].substr(0, 14), "X999 frei text") << "unknown codes stay as received";
    // Sorting ascending on column 2 puts the event with field 1 first. Its time of 86400 s is one
    // day after the epoch, which is how the CSV line then begins.
    SortRows(rows, 2, true);
    EXPECT_EQ(rows[0][2], "01");
    EXPECT_EQ(SysEventsCsv(rows).substr(0, 21), "1970.01.02 00:00:00 ;");
}

TEST_F(DeviceLogTest, LostDeviceHandsOverTheRowsThatCameAndClearEmptiesTheList) {
    logStore->messages[1] = {blocks::TMessageRow{"1", "2", 'B', "a", "b", "c", 0, std::nullopt}};
    SilenceFrom('P', 2);
    // The list starts with one unrelated row. After the failed read it holds only the row that
    // arrived, so a failed read replaces the list with what came rather than appending to it or
    // keeping it.
    std::vector<MessageRow> rows{{"keep"}};
    EXPECT_FALSE(DeviceLogs(env()).ReadMessages(rows, 1, &progress));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3].substr(0, 1), "a") << "the row read, not the one before";
    EXPECT_TRUE(ShownContains("ERR9123 COM Device 1  Read_Messages CmdACK "));

    // Clearing empties the device's stored messages and writes its log line.
    EXPECT_TRUE(DeviceLogs(env()).ClearMsgOnDevice());
    EXPECT_TRUE(logStore->messages[1].empty());
    EXPECT_TRUE(LogContains("COM2001 Clear Msg "));
}

}  // namespace
}  // namespace qx::test
