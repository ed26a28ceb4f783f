/*
 * Converts the six-byte device clock value between the two encodings a build can use, plain binary
 * numbers or packed BCD, with the encoding chosen from the leading digits of the build text.
 * ClockWriteData encodes a plain value for writing. DecodeClockAnswer keeps the answer bytes
 * exactly as sent, and ClockPlain and ClockText then read those raw bytes according to the format.
 */
#include "link/blocks/clock_value.h"

#include <fmt/format.h>

namespace qx::blocks {

namespace {
// Builds whose first six digits are at or above this value use plain numbers; lower builds use
// BCD.
constexpr int kFirstPlainBuild = 211126;

// The date part of a build text: its leading six digits.
std::optional<int> BuildDate(std::string_view build) {
    if (build.size() < 6) return std::nullopt;
    int n = 0;
    for (char c : build.substr(0, 6)) {
        // Any non-digit among the first six characters makes the build unreadable; six digits
        // never exceed 999999, so n cannot overflow.
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string Two(std::uint8_t b, typeDateFormat fmt) {
    // In the old format a BCD byte such as 0x25 printed in hexadecimal gives its digits "25"; in
    // the new format the plain value 25 prints in decimal as "25".
    return fmt == tDtNew ? fmt::format("{:02d}", b) : fmt::format("{:02X}", b);
}
}  // namespace

typeDateFormat DateFormatOfBuild(std::string_view build) {
    const auto date = BuildDate(build);
    // "211125.0001" gives 211125, which is below the limit, so it is tDt211126; a missing or
    // unreadable build falls back to tDtNew.
    return !date || *date >= kFirstPlainBuild ? tDtNew : tDt211126;
}

std::uint8_t ToBcd(std::uint8_t value) {
    // Values above 99 are first reduced modulo 100, so 123 becomes 23 and encodes as 0x23.
    value %= 100;
    return static_cast<std::uint8_t>((value / 10) << 4 | (value % 10));
}

std::optional<std::uint8_t> FromBcd(std::uint8_t bcd) {
    const int hi = bcd >> 4, lo = bcd & 0x0F;
    // 0x59 gives 59, while 0x5A has a low nibble above 9 and gives an empty result.
    if (hi > 9 || lo > 9) return std::nullopt;
    return static_cast<std::uint8_t>(hi * 10 + lo);
}

std::array<std::uint8_t, kClockBytes> ClockWriteData(const TRtcDT& v, typeDateFormat fmt) {
    std::array<std::uint8_t, kClockBytes> d = {v.year2, v.month, v.day, v.hour, v.min, v.sec};
    if (fmt == tDt211126)
        for (auto& b : d) b = ToBcd(b);
    return d;
}

Decoded<TRtcDT> DecodeClockAnswer(ByteSpan answer) {
    Decoded<TRtcDT> r;
    const ByteSpan b = AnswerData(answer);
    if (b.size() < kClockBytes) {
        r.error = {BlockErrc::AnswerLength, static_cast<int>(answer.size()), "Read RealTime Clock", {}};
        return r;
    }
    // The bytes are copied unconverted in wire order, year2 through sec; year1 is fixed at
    // kCentury.
    r.value = {kCentury, b[0], b[1], b[2], b[3], b[4], b[5], 0};
    return r;
}

std::optional<TRtcDT> ClockPlain(const TRtcDT& raw, typeDateFormat fmt) {
    if (fmt == tDtNew) return raw;
    TRtcDT p = raw;
    // A single bad byte empties the whole value, so a result is never partly converted.
    for (std::uint8_t* f : {&p.year2, &p.month, &p.day, &p.hour, &p.min, &p.sec}) {
        const auto v = FromBcd(*f);
        if (!v) return std::nullopt;
        *f = *v;
    }
    return p;
}

std::string ClockText(const TRtcDT& raw, typeDateFormat fmt, std::string_view gap) {
    // The century is always written as the literal "20", whatever the format.
    return Two(raw.day, fmt) + "." + Two(raw.month, fmt) + ".20" + Two(raw.year2, fmt) + std::string(gap) +
           Two(raw.hour, fmt) + ":" + Two(raw.min, fmt) + ":" + Two(raw.sec, fmt);
}

}  // namespace qx::blocks
