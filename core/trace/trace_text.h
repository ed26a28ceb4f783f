#pragma once
// Text helpers every trace decoder and the line monitor share: hex by table, control names,
// time stamps and the NUL-bounded marker search.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

// "hh:nn:ss.zzz" and "hh:nn:ss".
void AppendTimeMs(std::string& out, const LocalTime& t);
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
    void Appended(std::string_view line, std::size_t oldLen);
    bool Found() const { return found_; }

private:
    std::string_view marker_;
    bool found_ = false;
    bool nul_ = false;
};

}  // namespace qx
