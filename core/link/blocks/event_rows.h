#pragma once
// Rows of the pending-message list (command 'P') and of the system-event log (command 'p').
// Positions count from 0 at LEN; the device uses the address position for row content.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "link/blocks/byte_io.h"

namespace qx::blocks {

struct TMessageRow {
    std::string group;     // 11 characters, Windows-1252 as received
    std::string detector;  // 3 characters
    std::uint8_t status = 0;  // kind letter
    std::string text1, text2, text3;  // 20 characters each
    std::uint8_t source = 0;
    std::optional<std::uint8_t> vexoStatus;  // only in answers longer than 80 bytes
    bool operator==(const TMessageRow&) const = default;
};

// Any answer decodes; fields the answer does not reach stay empty / 0.
TMessageRow DecodeMessageAnswer(ByteSpan answer);
// The device's answer (LEN through CS): 80 bytes, 81 with a VEXO status; texts blank-padded.
Bytes EncodeMessageAnswer(const TMessageRow& row);
// The status column for a kind letter (German in both languages, UTF-8).
std::string MessageKindText(std::uint8_t letter);
// The eight list columns, UTF-8: group, detector, status, text 1..3, source, VEXO status.
std::array<std::string, 8> MessageRowColumns(const TMessageRow& row);

struct TSysEventRow {
    std::uint8_t index = 0;
    std::uint32_t time = 0;  // seconds since 1970-01-01 00:00:00
    std::string text;        // up to 27 characters, Windows-1252 as received
    bool operator==(const TSysEventRow&) const = default;
};

TSysEventRow DecodeSysEventAnswer(ByteSpan answer);
Bytes EncodeSysEventAnswer(const TSysEventRow& row);

// "yyyy.mm.dd hh:mm:ss " (the count as it stands, no time zone applied).
std::string EventTimeText(std::uint32_t secondsSince1970);

// The catalogue's text for an event code (UTF-8, "%s" placeholders), empty if unknown.
using EventTextLookup = std::function<std::optional<std::string>(std::string_view code)>;
// Known code: the code, a blank and its text with each "%s" replaced by the next word of the
// event; unknown code: the text as received. UTF-8.
std::string EventText(std::string_view raw, const EventTextLookup& lookup);
// The three list columns, UTF-8: time, event, index.
std::array<std::string, 3> SysEventColumns(const TSysEventRow& row, const EventTextLookup& lookup);

// One field of the lists' CSV export (separator ";"): quoted, inner quotes doubled, when it
// holds the separator, a quote or a line end, or when it begins with "=", "+", "-" or "@",
// which a spreadsheet would run as a formula (then a leading "'" keeps it text).
std::string CsvField(std::string_view field);

}  // namespace qx::blocks
