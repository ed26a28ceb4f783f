#pragma once
// The device clock value: six bytes year..second, as plain numbers (builds from 211126.0000 on)
// or as packed BCD (older builds).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "link/blocks/block_result.h"
#include "link/blocks/byte_io.h"
#include "model/records.h"

namespace qx::blocks {

enum typeDateFormat { tDt211126, tDtNew };  // old (BCD), new (plain)

inline constexpr std::uint8_t kCentury = 20;
inline constexpr std::size_t kClockBytes = 6;

// The format a build text ("yymmdd.nnnn") keeps its clock in; an unreadable build gives tDtNew.
typeDateFormat DateFormatOfBuild(std::string_view build);

std::uint8_t ToBcd(std::uint8_t value);  // two decimal digits, tens in the high nibble
std::optional<std::uint8_t> FromBcd(std::uint8_t bcd);  // empty for a nibble above 9

// The six data bytes of the write frame for a clock value given as plain numbers
// (year2 = year within the century).
std::array<std::uint8_t, kClockBytes> ClockWriteData(const TRtcDT& value, typeDateFormat fmt);

// The device's bytes as they came (BCD stays BCD), year1 = 20, wday 0. Fewer than 6 data bytes
// give AnswerLength.
Decoded<TRtcDT> DecodeClockAnswer(ByteSpan answer);
// Plain numbers of a value read in `fmt`; empty when a BCD byte holds a nibble above 9.
std::optional<TRtcDT> ClockPlain(const TRtcDT& raw, typeDateFormat fmt);
// "dd.mm.20yy" + `gap` + "hh:mm:ss": decimal digits in the new format, the bytes in hexadecimal
// (the BCD digits) in the old one.
std::string ClockText(const TRtcDT& raw, typeDateFormat fmt, std::string_view gap);

}  // namespace qx::blocks
