#pragma once
// Small text and number conversions shared by the editors, the link and the catalogue.
// Texts are Windows-1252 bytes like the record fields.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/short_string.h"

namespace qx {

// `text` when it is not empty, else `def`; both cut to 40 characters.
str40 TextOrDefault(std::string_view def, std::string_view text);
// `newText` without leading blanks, or empty when that equals `def`.
std::string StoreUnlessDefault(std::string_view def, std::string_view newText);

std::string ZeroPad(std::string_view text, std::size_t n);
std::string BlankPad(std::string_view text, std::size_t n);
// Right-aligns `text` in `n` places by putting blanks in front.
std::string BlankPadLeft(std::string_view text, std::size_t n);
std::string TwoDigits(std::uint8_t value);

std::string HexByte(std::uint8_t value);
// Value of upper-case hexadecimal text (at most 8 digits); nullopt for other characters.
// Empty text is 0.
std::optional<std::uint32_t> HexValue(std::string_view text);
// Packed BCD of the last two decimal digits (tens in the high nibble).
std::uint8_t ToBcd(std::uint8_t value);

// Leading "0" removed, at least one character kept.
std::string StripLeadingZeros(std::string_view text);
std::string_view StripLeadingBlanks(std::string_view text);
std::string_view StripTrailingBlanks(std::string_view text);
// Both ends lose blanks and control characters.
std::string_view TrimText(std::string_view text);

// First blank-separated word; the word and the blanks around it leave `text`.
std::string NextWord(std::string& text);

// The digits of `text` read as a number, a blank counting as "0" and other characters dropped;
// 0 when there are none or too many to be a number.
std::int64_t NumberOf(std::string_view text);
// Sort key of a message text row.
std::int64_t GroupDetectorKey(std::string_view group, std::string_view detector);

// Decimal integer with optional sign after trimming; nullopt for anything else.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// Case-insensitive comparison of Windows-1252 texts (ASCII and the Latin-1 letters).
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace qx
