/*
 * Small text and number helpers for record fields: padding, stripping, hex and BCD forms, word
 * splitting, lenient and strict number parsing, and comparison without letter case in
 * Windows-1252. None of them keeps state.
 */
#include "model/conversions.h"

#include <charconv>

namespace qx {

namespace {
// Every byte up to the space counts, so tabs and line ends are trimmed too.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    // 0xD7 lies in the capital range but is not a letter; 0xDF is outside the range and stays as
    // it is.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);  // À..Þ
    switch (c) {
        case 0x8A: return 0x9A;  // Š
        case 0x8C: return 0x9C;  // Œ
        case 0x8E: return 0x9E;  // Ž
        case 0x9F: return 0xFF;  // Ÿ
        default: return c;
    }
}

constexpr std::size_t kMaxNumberDigits = 18;  // fits into int64 without overflow
}  // namespace

str40 TextOrDefault(std::string_view def, std::string_view text) {
    return str40(text.empty() ? def : text);
}

// Returns empty when the text, without its leading blanks, equals the default.
std::string StoreUnlessDefault(std::string_view def, std::string_view newText) {
    std::string_view t = StripLeadingBlanks(newText);
    return t == def ? std::string() : std::string(t);
}

// Longer texts come back whole, never cut.
std::string ZeroPad(std::string_view text, std::size_t n) {
    std::string s(text);
    if (s.size() < n) s.insert(0, n - s.size(), '0');
    return s;
}

std::string BlankPad(std::string_view text, std::size_t n) {
    std::string s(text);
    if (s.size() < n) s.append(n - s.size(), ' ');
    return s;
}

std::string BlankPadLeft(std::string_view text, std::size_t n) {
    std::string s(text);
    if (s.size() < n) s.insert(0, n - s.size(), ' ');
    return s;
}

// 5 gives "05"; 123 stays "123".
std::string TwoDigits(std::uint8_t value) { return ZeroPad(std::to_string(value), 2); }

std::string HexByte(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::optional<std::uint32_t> HexValue(std::string_view text) {
    // At most eight digits, so the value fits in 32 bits. Only the capitals A-F count, and an
    // empty text gives 0.
    if (text.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        v = (v << 4) | d;
    }
    return v;
}

std::uint8_t ToBcd(std::uint8_t value) {
    // Values above 99 lose their hundreds: 123 becomes 0x23.
    const int v = value % 100;
    return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10));
}

std::string StripLeadingZeros(std::string_view text) {
    // The last character is kept, so "000" gives "0".
    std::size_t i = 0;
    while (i + 1 < text.size() && text[i] == '0') ++i;
    return std::string(text.substr(i));
}

std::string_view StripLeadingBlanks(std::string_view text) {
    const auto p = text.find_first_not_of(' ');
    return p == std::string_view::npos ? std::string_view() : text.substr(p);
}

std::string_view StripTrailingBlanks(std::string_view text) {
    const auto p = text.find_last_not_of(' ');
    return p == std::string_view::npos ? std::string_view() : text.substr(0, p + 1);
}

std::string_view TrimText(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

// Removes the word and the blanks after it from text: "  ab  cd" returns "ab" and leaves "cd". A
// blank text is cleared.
std::string NextWord(std::string& text) {
    const auto start = text.find_first_not_of(' ');
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    auto end = text.find(' ', start);
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto rest = end == std::string::npos ? std::string::npos : text.find_first_not_of(' ', end);
    text = rest == std::string::npos ? std::string() : text.substr(rest);
    return word;
}

// Blanks count as zeros and other characters are skipped: " 1 2" reads as 0102, giving 102. No
// digits at all, or more than 18 significant digits, gives 0.
std::int64_t NumberOf(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ') digits += '0';
        else if (c >= '0' && c <= '9') digits += c;
    }
    const std::string significant = StripLeadingZeros(digits);
    if (significant.empty() || significant.size() > kMaxNumberDigits) return 0;
    std::int64_t v = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), v);
    return v;
}

std::int64_t GroupDetectorKey(std::string_view group, std::string_view detector) {
    // Group 4 and detector 17 give 4017.
    return NumberOf(group) * 1000 + NumberOf(detector);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
    text = TrimText(text);
    // from_chars takes a '-' but no '+', so one '+' is dropped here and "+-5" is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t v = 0;
    const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Anything after the number, or a value outside int32, gives nullopt.
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Letters compare through FoldCase, so Windows-1252 accented capitals match their small forms.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace qx
