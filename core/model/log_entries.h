#pragma once
// The main window's log: which posted lines the log level lets through, the time stamp put into a line,
// and the columns a stamped line fills in the log pane.
#include <string>
#include <string_view>

#include "seams/clock.h"

namespace qx {

// 0 standard, 1 debug, 2 trace: "T" lines need 2, "D" lines 1 or 2, every other line passes.
bool LogLevelAllows(std::string_view line, int logLevel);

// "E ERR..." -> "E dd.mm.yyyy hh:nn:ss.zzz ERR..." with every CR LF pair removed.
std::string StampLogLine(std::string_view line, const LocalTime& now);

enum class LogEntryType { Error, Information, Warning, Debug };
struct LogEntry {
    LogEntryType type = LogEntryType::Debug;
    std::string date, time, id, source, description;
};
// The columns of a stamped line; any text gives an entry (short lines give empty columns).
LogEntry ParseLogEntry(std::string_view stamped);
// "Error", "Information", "Warning", "Debug" (the same in both languages).
const char* LogEntryTypeName(LogEntryType type);

}  // namespace qx
