/*
 * Holds the decisions of the ESPA page's rule and header dialogs, kept apart from their widgets.
 * CheckRuleInput trims, parses and checks the rule fields and stops at the first problem.
 * RuleEventBoxOf maps a cell of the event-box grid to a type byte and bit. The header functions
 * build default captions and example lines from constant tables. The functions share only these
 * read-only tables, so they can be called in any order.
 */
#include "interfaces/espa_dialog_rules.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "interfaces/espa_messages.h"

namespace qx {

namespace {

// Only spaces count as blanks, and an all-blank string becomes empty; "  12 " gives "12".
std::string TrimBlanks(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

enum class NumberCheck { Ok, NotANumber, OutOfRange };

// Every space is removed, not only the outer ones, so "1 2" parses as 12. One leading '+' is
// skipped by hand, and a '-' is still accepted by from_chars. Empty text, a lone "+" or trailing
// characters such as "12a" give NotANumber. A value beyond the int64 range gives OutOfRange.
NumberCheck ParseGroup(const std::string& text, std::int64_t& value) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](char c) { return c != ' '; });
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) return NumberCheck::OutOfRange;
    if (ec != std::errc() || end != last) return NumberCheck::NotANumber;
    return NumberCheck::Ok;
}

// The Ok case returns a problem whose message is null, and callers test the message to see whether
// a problem was found.
RuleInputProblem CheckGroupNumber(const std::string& text, RuleField field, std::int64_t& value) {
    switch (ParseGroup(text, value)) {
        case NumberCheck::NotANumber: return {field, &kEspaNotANumber};
        case NumberCheck::OutOfRange: return {field, &kEspaOutOfRange};
        default: return {};
    }
}

// The default list as the header dialog keeps it, split strictly at commas.
constexpr const char* kHeaderCaptionList =
    "ALARM ,Storung ,Abschaltung ,Ruhe ALARM , Ruhe Storung, Ruhe Abschaltung ,TAL ,Ruhe TAL ";
// Header index -> item of the list.
constexpr int kDefaultItemOfHeader[kEspaHeaderCount] = {0, 1, 2, 6, 3, 4, 5, 7};

constexpr const char* kSampleAlarm = "101/2   MG 101    DKM 1.OG Fl.z.Nottr";
constexpr const char* kSampleFault = "101/2   STOERUNG  DKM 1.OG Fl.z.Nottr";
constexpr const char* kSampleDisabled = "101/2   ABSCHLAT  DKM 1.OG Fl.z.Nottr";
constexpr const char* kSampleDisabledIdle = "101/2   ABSCHALT  DKM 1.OG Fl.z.Nottr";

struct HeaderExample {
    Text label;
    const char* sample;
};
// Indexed by header position 0..7. Positions 3, 4 and 7 reuse the alarm sample.
constexpr HeaderExample kExamples[kEspaHeaderCount] = {
    {{"Bsp. Alarm :", "Ex. Alarm :"}, kSampleAlarm},
    {{"Bsp. Störung :", "Ex. Fault :"}, kSampleFault},
    {{"Bsp. Abschaltung :", "Ex. Disablement :"}, kSampleDisabled},
    {{"Bsp. Tech. Alarm :", "Ex. Tech. Alarm :"}, kSampleAlarm},
    {{"Reset Alarm :", "Reset Alarm :"}, kSampleAlarm},
    {{"Reset Störung :", "Reset Fault :"}, kSampleFault},
    {{"Reset Abschaltung :", "Reset Disablement :"}, kSampleDisabledIdle},
    {{"Reset Tech. Alarm :", "Reset Tech. Alarm :"}, kSampleAlarm},
};

// Column 0 uses the low-nibble bits 0x01, 0x02 and 0x04, and column 1 the same bits shifted to
// 0x10, 0x20 and 0x40. The system flag selects the second type byte for the last three rows.
constexpr RuleEventBox kEventBoxes[kRuleEventRows][2] = {
    {{false, 0x01}, {false, 0x10}},  // alarms
    {{false, 0x02}, {false, 0x20}},  // faults
    {{false, 0x04}, {false, 0x40}},  // disablements
    {{true, 0x02}, {true, 0x20}},    // system faults
    {{true, 0x04}, {true, 0x40}},    // system disablements
    {{true, 0x01}, {true, 0x10}},    // technical alarms
};

}  // namespace

// The group texts are trimmed in `in` before any check, so the caller keeps the trimmed text even
// when a problem is returned. The checks run in order: start number, end number, range order, then
// name. An equal start and end passes. For example, start " 10 " and end "5" parse to 10 and 5 and
// are refused on GrpEnde. The beep code becomes "0" only when every check has passed.
RuleInputProblem CheckRuleInput(RuleInput& in) {
    in.grpStart = TrimBlanks(in.grpStart);
    in.grpEnde = TrimBlanks(in.grpEnde);
    std::int64_t start = 0, end = 0;
    if (auto p = CheckGroupNumber(in.grpStart, RuleField::GrpStart, start); p.message) return p;
    if (auto p = CheckGroupNumber(in.grpEnde, RuleField::GrpEnde, end); p.message) return p;
    if (end < start) return {RuleField::GrpEnde, &kEspaRangeReversed};
    if (in.name.empty()) return {RuleField::Name, &kEspaRuleNameEmpty};
    if (in.beepCode.empty()) in.beepCode = "0";
    return {};
}

// An index outside the grid is clamped to the nearest cell, so row 9 gives the technical-alarm row
// and column -1 gives column 0.
const RuleEventBox& RuleEventBoxOf(int row, int column) {
    return kEventBoxes[std::clamp(row, 0, kRuleEventRows - 1)][std::clamp(column, 0, 1)];
}

// getline splits only at commas and keeps the blanks around each item, so " Ruhe Storung" keeps
// its leading blank. The list yields eight items, and at() throws if a header points past them.
// For example, header 3 maps to item 6, "TAL ".
std::array<std::string, kEspaHeaderCount> EspaHeaderDefaults() {
    std::vector<std::string> items;
    std::stringstream list(kHeaderCaptionList);
    for (std::string item; std::getline(list, item, ',');) items.push_back(item);
    std::array<std::string, kEspaHeaderCount> headers{};
    for (int i = 0; i < kEspaHeaderCount; ++i) headers[i] = items.at(static_cast<std::size_t>(kDefaultItemOfHeader[i]));
    return headers;
}

const Text& EspaHeaderExampleLabel(int position) {
    return kExamples[std::clamp(position, 0, kEspaHeaderCount - 1)].label;
}

// With the keyword flag the header text is joined straight to the sample with no separator added,
// so the header's own trailing blank is the only gap.
std::string EspaHeaderExample(int position, bool keyword, const std::string& headerText) {
    const char* sample = kExamples[std::clamp(position, 0, kEspaHeaderCount - 1)].sample;
    return keyword ? headerText + sample : std::string(sample);
}

}  // namespace qx
