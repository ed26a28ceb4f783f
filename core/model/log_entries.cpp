/*
 * Filters log lines by level, puts a fixed-width time stamp after a line's kind letter, and splits
 * a stamped line back into columns at those same fixed offsets.
 */
#include "model/log_entries.h"

#include <cctype>

#include <fmt/format.h>

namespace qx {

namespace {
char Letter(std::string_view line) {
    // Upper-casing lets lowercase letters count as their capitals; an empty line gives '\0' and so
    // takes the default branch of each switch.
    return line.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(line.front())));
}

// The next blank-separated word of `rest`, taken off its front.
std::string NextWord(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    std::string word(rest.substr(0, end));
    // An end of npos means the word ran to the end of the text, so all of rest is consumed.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

std::string_view Trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(" \t");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string_view Part(std::string_view s, std::size_t from, std::size_t count) {
    return from < s.size() ? s.substr(from, count) : std::string_view{};
}
}  // namespace

bool LogLevelAllows(std::string_view line, int logLevel) {
    switch (Letter(line)) {
        case 'T': return logLevel >= 2;
        case 'D': return logLevel >= 1;
        default: return true;
    }
}

std::string StampLogLine(std::string_view line, const LocalTime& t) {
    // The kind letter and its blank stay in front; the stamp that follows is 24 characters long,
    // including its trailing blank.
    std::string out(line.substr(0, std::min<std::size_t>(2, line.size())));
    out += fmt::format("{:02}.{:02}.{:04} {:02}:{:02}:{:02}.{:03} ", t.day, t.month, t.year, t.hour, t.minute, t.second,
                       t.millisecond);
    if (line.size() > 2) out += line.substr(2);
    // Only whole pairs are erased, and from the whole stamped line, so a CR or LF standing alone
    // is kept.
    for (std::size_t p; (p = out.find("\r\n")) != std::string::npos;) out.erase(p, 2);
    return out;
}

LogEntry ParseLogEntry(std::string_view s) {
    LogEntry e;
    switch (Letter(s)) {
        case 'E': e.type = LogEntryType::Error; break;
        case 'I':
        case 'H': e.type = LogEntryType::Information; break;
        case 'W': e.type = LogEntryType::Warning; break;
        default: e.type = LogEntryType::Debug; break;
    }
    // These offsets follow StampLogLine: the date starts at 2, the time at 13 without its
    // milliseconds, and the message at 26, after the stamp's trailing blank.
    e.date = Part(s, 2, 10);
    e.time = Part(s, 13, 8);
    std::string_view rest = Part(s, 26, std::string_view::npos);
    e.id = NextWord(rest);
    e.source = NextWord(rest);
    e.description = Trimmed(rest);
    return e;
}

const char* LogEntryTypeName(LogEntryType type) {
    static const char* const kNames[] = {"Error", "Information", "Warning", "Debug"};
    return kNames[static_cast<int>(type)];
}

}  // namespace qx
