/*
 * Builds the program's version labels from a dotted version string and an ISO build date. Bad
 * input gives zero version parts and the default date instead of an error. ProgramVersionInfo
 * builds them once from the build constants.
 */
#include "model/version_info.h"

#include <array>
#include <charconv>

#include <fmt/format.h>

#include "build_info.h"

namespace qx {

namespace {

struct Date {
    int year = 1970, month = 1, day = 1;
};

// The whole text must be the number: "" and "12a" fail.
bool ReadNumber(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

Date ParseIsoDate(std::string_view s) {
    Date d;
    // Anything other than exact YYYY-MM-DD with month 1 to 12 and day 1 to 31 gives the default
    // Date. The day is not checked against the length of the month.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return d;
    Date read;
    if (!ReadNumber(s.substr(0, 4), read.year) || !ReadNumber(s.substr(5, 2), read.month) ||
        !ReadNumber(s.substr(8, 2), read.day))
        return d;
    if (read.month < 1 || read.month > 12 || read.day < 1 || read.day > 31) return d;
    return read;
}

std::array<int, 4> ParseVersion(std::string_view v) {
    std::array<int, 4> parts{};
    for (int& part : parts) {
        const std::size_t dot = v.find('.');
        if (!ReadNumber(v.substr(0, dot), part)) part = 0;
        if (dot == std::string_view::npos) break;
        v.remove_prefix(dot + 1);
    }
    return parts;
}

}  // namespace

TLblData MakeVersionInfo(std::string_view version, std::string_view buildDate, std::string_view description) {
    const auto n = ParseVersion(version);
    const Date d = ParseIsoDate(buildDate);
    TLblData r;
    r.LblDateiVersionN = fmt::format("{}.{}.{}.{}", n[0], n[1], n[2], n[3]);
    r.LblDateiVersion = r.LblDateiVersionN;
    r.LblBeschreibung = std::string(description);
    // The label shows day.month.year; VersionDate holds the same date as eight digits, year first.
    r.LblVersionDate = fmt::format("{:02}.{:02}.{:04}", d.day, d.month, d.year);
    r.VersionDate = fmt::format("{:04}{:02}{:02}", d.year, d.month, d.day);
    return r;
}

const TLblData& ProgramVersionInfo() {
    // The static is built on the first call, and that first build is thread-safe under C++11
    // rules.
    static const TLblData info = MakeVersionInfo(QX_VERSION, QX_BUILD_DATE, "QuelixPro");
    return info;
}

}  // namespace qx
