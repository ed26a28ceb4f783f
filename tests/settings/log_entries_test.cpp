/*
 * Tests log line handling. The first character names the type, and LogLevelAllows filters debug
 * and trace lines by level. StampLogLine inserts date and time after the type letter and removes
 * line breaks, and ParseLogEntry splits a stamped line into its columns.
 */
#include "model/log_entries.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

TEST(LogEntries, LevelFiltersDebugAndTraceLines) {
    struct Case {
        const char* line;
        bool at0, at1, at2;
    };
    // Trace lines, upper or lower case, need level 2 and debug lines level 1. Every other line,
    // even an empty one, passes at every level.
    const Case cases[] = {{"T TRACE x", false, false, true},
                          {"t lower", false, false, true},
                          {"D DBG2010 x", false, true, true},
                          {"E ERR1 x", true, true, true},
                          {"H INF1 x", true, true, true},
                          {"", true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(LogLevelAllows(c.line, 0), c.at0) << c.line;
        EXPECT_EQ(LogLevelAllows(c.line, 1), c.at1) << c.line;
        EXPECT_EQ(LogLevelAllows(c.line, 2), c.at2) << c.line;
    }
}

TEST(LogEntries, StampedLineFillsTheColumns) {
    const LocalTime t{2026, 2, 1, 10, 11, 12, 345, 0};
    const std::string stamped = StampLogLine("E ERR2010 QuelixPro Keine Geraete\r\n vorhanden", t);
    // The CRLF is dropped and the space after it is kept, so "Geraete vorhanden" ends up with one
    // space.
    EXPECT_EQ(stamped, "E 01.02.2026 10:11:12.345 ERR2010 QuelixPro Keine Geraete vorhanden");
    const LogEntry e = ParseLogEntry(stamped);
    EXPECT_EQ(e.type, LogEntryType::Error);
    EXPECT_EQ(e.date, "01.02.2026");
    // The time column drops the milliseconds that the stamp carries.
    EXPECT_EQ(e.time, "10:11:12");
    EXPECT_EQ(e.id, "ERR2010");
    EXPECT_EQ(e.source, "QuelixPro");
    EXPECT_EQ(e.description, "Keine Geraete vorhanden");
    // A lower-case type letter is read like an upper-case one, and an unknown letter counts as
    // Debug.
    EXPECT_STREQ(LogEntryTypeName(ParseLogEntry("h 01.02.2026 10:11:12.345 INF").type), "Information");
    EXPECT_STREQ(LogEntryTypeName(ParseLogEntry("X").type), "Debug");
    EXPECT_EQ(ParseLogEntry("W").id, "");  // a short line leaves the columns empty
}

}  // namespace
}  // namespace qx
