#pragma once
// The device's message-text memory as a text write sends it: a 15-byte header, the alarm, fault and
// disablement entries, then 0xFF 0x00. Pure: the transfer shows the messages the report asks for.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx {

// Whether the device's firmware takes 3-digit detector numbers.
enum TMdFormat { tMdFormat2, tMdFormat3 };

}  // namespace qx

namespace qx::blocks {

inline constexpr std::size_t kTextHeaderSize = 15;
inline constexpr std::uint8_t kTextModeAlarm = 0x81, kTextModeFault = 0x82, kTextModeOff = 0x84;
inline constexpr std::uint8_t kTextEnd[] = {0xFF, 0x00};

// tMdFormat3 for a build stamp after "240126.0000".
TMdFormat MdFormatOfBuild(std::string_view build);
// The format number the device is told: 1..6 (format 0 is format 1).
int WireTextFormat(int cTxtformat, TMdFormat md);
// Bytes of one entry in a format: 0x00, mode, group, detector and the lines.
std::size_t TextEntrySize(int format);

enum TextKind { kAlarmTexts, kFaultTexts, kOffTexts, kTextKinds };

// How many entries of each kind the rows give (what the device's capacity is checked against).
std::array<int, kTextKinds> CountTextEntries(const std::vector<TFatDataType>& rows);

// Text lines that do not reach the device whole: where (group/detector of the first rows) and how many.
struct TextLineLosses {
    static constexpr std::size_t kPlacesKept = 5;
    int lines = 0;
    int rows = 0;
    std::vector<std::string> places;  // "group/detector", the first kPlacesKept rows
    std::string last;

    void Add(std::string_view group, std::string_view detector);
};

struct TextImage {
    bool threeDigitDetector = false;  // a 3-digit detector with a 2-digit format: nothing built
    int format = 0;                   // as written into the header
    std::array<int, kTextKinds> count{};
    std::array<bool, kTextKinds> cut{};  // a line of that kind was longer than its width
    TextLineLosses cutLines;             // longer than the format's width: cut
    TextLineLosses droppedLines;         // a third line in a format without one: left out
    int skipped = 0;                     // entries that did not fit into `capacity`
    Bytes bytes;                         // header and entries, without the end bytes
};

// Entries that would not leave room for the end bytes within `capacity` are skipped.
TextImage BuildTextMemoryImage(const std::vector<TFatDataType>& rows, int cTxtformat, TMdFormat md,
                               std::size_t capacity);

}  // namespace qx::blocks
