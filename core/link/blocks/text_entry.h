#pragma once
// The answers of a text read ('E'): the header, one entry each, or the end; and how an entry goes
// into a device's text lists. Answers as the link keeps them (LEN first, no address byte: the bytes
// after LEN and CMD are the stored bytes). Any bytes are safe.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

inline constexpr std::size_t kTextHeaderAnswerMax = 39;  // a longer answer is an entry
inline constexpr std::size_t kTextEndAnswerBelow = 6;    // a shorter one is the end
inline constexpr int kTextFormatNone = 255;

// What a device sends for stored bytes: LEN 'E' bytes ETX CS (no STX, as the link keeps it).
Bytes MakeTextAnswer(ByteSpan stored);

enum class TextAnswerKind { End, Header, Entry };
TextAnswerKind ClassifyTextAnswer(ByteSpan answer);

struct TextHeader {
    std::string text;  // "TXT" on a device with texts
    int format = kTextFormatNone;
    int count = 0;
};
TextHeader DecodeTextHeader(ByteSpan answer);

// Mode bits of an entry read back.
inline constexpr std::uint8_t kTextBitAlarm = 0x01, kTextBitFault = 0x02, kTextBitOff = 0x04;
inline constexpr std::uint8_t kTextBitSysFault = 0x08, kTextBitSysOff = 0x10;

struct TextEntry {
    std::uint8_t mode = 0;
    std::string group, detector;  // without leading zeros
    std::array<std::string, 3> lines;
};
// Fields by the widths of `format` (an unknown format reads as format 1).
TextEntry DecodeTextEntry(ByteSpan answer, int format);

// Collects entries into FatTexte and SysTexte as the device sends them; finds a row of a group and
// detector by an index, not by searching the list.
class TextListBuilder {
public:
    TextListBuilder(std::vector<TFatDataType>& fat, std::vector<SysTextEntry>& sys);
    void Add(const TextEntry& e);

private:
    TFatDataType* Row(const std::string& group, const std::string& detector);

    std::vector<TFatDataType>& fat_;
    std::vector<SysTextEntry>& sys_;
    std::map<std::pair<std::string, std::string>, std::size_t> index_;
};

}  // namespace qx::blocks
