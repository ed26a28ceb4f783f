#pragma once
// Text helpers every trace decoder and the line monitor share: hex by table, control names,
// time stamps and the NUL-bounded marker search.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "seams/clock.h"

namespace qx {

inline constexpr std::size_t kTraceTextMax = 255;

// Two upper-case hexadecimal digits.
std::string_view ByteToHex(std::uint8_t b);
// Each byte as two digits and a blank ("02 31 ").
void AppendHexBlank(std::string& out, std::string_view bytes);
void AppendHexBlank(std::string& out, std::uint8_t b);

// Control characters written as names ("<STX>"); the result holds at most 255 characters.
std::string ControlCharsToText(std::string_view line);
void AppendControlCharsToText(std::string& out, std::string_view line, std::size_t maxLen = kTraceTextMax);

// Names of the control characters; an empty name means the byte stands for itself.
constexpr std::string_view ControlCharName(int b) {
    switch (b) {
        case 0x00: return "<0OH>";
        case 0x01: return "<SOH>";
        case 0x02: return "<STX>";
        case 0x03: return "<ETX>";
        case 0x04: return "<EOT>";
        case 0x05: return "<ENQ>";
        case 0x06: return "<ACK>";
        case 0x0A: return "<LF>";
        case 0x0D: return "<CR>";
        case 0x10: return "<DLE>";
        case 0x15: return "<NAK>";
        case 0x18: return "<CAN>";
        case 0x1A: return "<CTRLZ>";
        case 0x1E: return "<RS>";
        case 0x1F: return "<US>";
        default: return {};
    }
}

// Text for people (terminal, text logs, trace text): every control character of the UTF-8
// text, C1 controls included, by its name above or as "<XX>", so that nothing a line carries
// can steer a terminal or hide in a log. Everything else stays as it is.
std::string ReadableUtf8(std::string_view utf8);
// Text for a terminal, whole lines of it: as ReadableUtf8, but line ends and tabs pass ("\r\n" becomes
// "\n") and bytes that are no valid UTF-8 are written as "<XX>" too.
std::string ReadableLines(std::string_view utf8);
// The same as ReadableUtf8 for a Windows-1252 text.
std::string ReadableCp1252(std::string_view cp1252);

// A short text in a cell of fixed size, so that writers copy whole cells.
struct TextCell {
    char text[8] = {};
    std::uint8_t len = 0;
    constexpr TextCell() = default;
    constexpr explicit TextCell(std::string_view s) : len(static_cast<std::uint8_t>(s.size())) {
        for (std::size_t i = 0; i < s.size() && i < 8; ++i) text[i] = s[i];
    }
};

struct TraceCells {
    char hex[256][4]{};  // "XX "
    TextCell named[256];  // the name or the byte itself
    constexpr TraceCells() {
        constexpr char kDigits[] = "0123456789ABCDEF";
        for (int i = 0; i < 256; ++i) {
            hex[i][0] = kDigits[i >> 4];
            hex[i][1] = kDigits[i & 15];
            hex[i][2] = ' ';
            const std::string_view name = ControlCharName(i);
            const char self[1] = {static_cast<char>(i)};
            named[i] = TextCell(name.empty() ? std::string_view(self, 1) : name);
        }
    }
};
inline constexpr TraceCells kTraceCells;

// A line being built behind a prefix area of fixed size that is filled in when the line is
// handed on, so handing it on copies nothing. Writers make room for what a step can write at
// most, then write without further checks.
class TraceLine {
public:
    // What PutHex and PutNamed may write beyond what they count, for their fixed-size copies.
    static constexpr std::size_t kSlack = 8;

    explicit TraceLine(std::size_t prefixLen = 0) : buf_(prefixLen + 256 + kSlack), pre_(prefixLen), len_(prefixLen) {}

    void Room(std::size_t n) {
        if (buf_.size() - len_ < n + kSlack) Grow(n + kSlack);
    }
    void Put(char c) { buf_[len_++] = c; }
    void Put(std::string_view s) {
        if (s.empty()) return;  // an empty view may carry no pointer at all
        std::memcpy(buf_.data() + len_, s.data(), s.size());
        len_ += s.size();
    }
    // A whole cell is copied, its length counted.
    void Put(const TextCell& cell) {
        std::memcpy(buf_.data() + len_, cell.text, sizeof cell.text);
        len_ += cell.len;
    }
    // Two hexadecimal digits and a blank.
    void PutHex(std::uint8_t b) {
        std::memcpy(buf_.data() + len_, kTraceCells.hex[b], 4);
        len_ += 3;
    }
    // The byte's control character name, or the byte itself.
    void PutNamed(std::uint8_t b) { Put(kTraceCells.named[b]); }
    // Each byte as two digits and a blank; makes its own room.
    void AppendHex(std::string_view bytes);
    // Control characters named; makes its own room.
    void AppendNamed(std::string_view bytes);

    // For tight loops that keep the write position in a local: Cursor() after Room(), write,
    // then SetCursor() before anything else touches the line.
    char* Cursor() { return buf_.data() + len_; }
    void SetCursor(const char* p) { len_ = static_cast<std::size_t>(p - buf_.data()); }

    std::size_t size() const { return len_ - pre_; }
    bool empty() const { return len_ == pre_; }
    std::string_view Text() const { return {buf_.data() + pre_, len_ - pre_}; }
    // The prefix area and the text.
    std::string_view Line() const { return {buf_.data(), len_}; }
    char* PrefixArea() { return buf_.data(); }
    std::size_t PrefixLen() const { return pre_; }
    void Clear() { len_ = pre_; }
    // Cuts the whole line, prefix included, to at most n characters.
    void CutLine(std::size_t n) {
        if (len_ > n) len_ = n < pre_ ? pre_ : n;
    }

private:
    void Grow(std::size_t n);

    std::vector<char> buf_;
    std::size_t pre_, len_;
};

// "hh:nn:ss.zzz" and "hh:nn:ss".
void AppendTimeMs(std::string& out, const LocalTime& t);
inline constexpr std::size_t kTimeMsLen = 12;
void WriteTimeMs(char* out, const LocalTime& t);
void AppendTimeSec(std::string& out, const LocalTime& t);
std::string TimeMsText(const LocalTime& t);
std::string TimeSecText(const LocalTime& t);

// A marker search inside a line being built sees only the part before its first NUL byte.
std::string_view BeforeNul(std::string_view line);
// 0-based position of the first marker before the first NUL, or npos.
std::size_t FindBeforeNul(std::string_view line, std::string_view marker);

// Answers "does the marker occur before the first NUL?" for a line that only grows,
// in time proportional to what was appended.
class MarkerWatch {
public:
    explicit MarkerWatch(std::string_view marker) : marker_(marker) {}
    void Reset() { found_ = nul_ = false; }
    // Call after text was appended to `line`, which held oldLen bytes before.
    void Appended(std::string_view line, std::size_t oldLen) {
        if (found_ || nul_ || marker_.empty()) return;
        const std::size_t m = marker_.size();
        const char last = marker_.back();
        // Each appended byte may end a match that began in the older part.
        for (std::size_t i = oldLen; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\0') {
                nul_ = true;
                return;
            }
            if (c == last && i + 1 >= m && line.compare(i + 1 - m, m, marker_) == 0) {
                found_ = true;
                return;
            }
        }
    }
    // The same for a single byte c just appended to `line`, taken from a register rather than
    // read back from the line.
    void AppendedByte(std::string_view line, char c) {
        if (found_ || nul_ || marker_.empty()) return;
        if (c == '\0') {
            nul_ = true;
        } else if (c == marker_.back() && line.size() >= marker_.size()) {
            found_ = line.compare(line.size() - marker_.size(), marker_.size(), marker_) == 0;
        }
    }
    bool Found() const { return found_; }

private:
    std::string_view marker_;
    bool found_ = false;
    bool nul_ = false;
};

}  // namespace qx
