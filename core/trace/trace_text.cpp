/*
 * Turns bytes and times into trace text. Compile-time tables supply the hex cells and control
 * names. The string appenders and TraceLine's bulk writers use these tables, so no conversion is
 * computed per byte. ReadableUtf8 and ReadableLines name control characters so that text can be
 * shown safely. PrintableSequence checks UTF-8 for ReadableLines. The time writers give
 * fixed-width "hh:nn:ss.zzz" stamps.
 */
#include "trace/trace_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "model/codepage.h"

namespace qx {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Each byte owns three cells: two upper-case digits and a blank, so 0x2A is at offset 126 as "2A
// ".
struct HexTable {
    std::array<char, 256 * 3> cells{};
    constexpr HexTable() {
        for (int i = 0; i < 256; ++i) {
            cells[i * 3] = kDigits[i >> 4];
            cells[i * 3 + 1] = kDigits[i & 15];
            cells[i * 3 + 2] = ' ';
        }
    }
};
constexpr HexTable kHex;

struct NameTable {
    std::array<std::string_view, 256> names{};
    // The names are built at compile time from ControlCharName; an empty entry means the byte
    // stands for itself.
    constexpr NameTable() {
        for (int i = 0; i < 256; ++i) names[i] = ControlCharName(i);
    }
};
constexpr NameTable kNames;

// Only the tens and units of v are written, so 7 gives "07" and 123 gives "23".
void Append2(std::string& out, int v) {
    out.push_back(static_cast<char>('0' + (v / 10) % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

}  // namespace

// The view points into a static table, so it stays valid for the program's lifetime and allocates
// nothing.
std::string_view ByteToHex(std::uint8_t b) { return {&kHex.cells[b * 3], 2}; }

void AppendHexBlank(std::string& out, std::string_view bytes) {
    const std::size_t old = out.size();
    // The string is resized once, and every cell is then written in place.
    out.resize(old + bytes.size() * 3);
    char* dst = out.data() + old;
    for (unsigned char c : bytes) {
        const char* src = &kHex.cells[c * 3];
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = ' ';
        dst += 3;
    }
}

void AppendHexBlank(std::string& out, std::uint8_t b) { out.append(&kHex.cells[b * 3], 3); }

// The buffer at least doubles, so repeated small appends cost amortised constant time per byte.
void TraceLine::Grow(std::size_t n) { buf_.resize(std::max(buf_.size() * 2, len_ + n)); }

void TraceLine::AppendHex(std::string_view bytes) {
    Room(bytes.size() * 3);
    char* dst = buf_.data() + len_;
    for (unsigned char c : bytes) {
        // Four bytes are copied per cell but only three are counted, so each next cell overwrites
        // the spare byte; kSlack covers the one after the last.
        std::memcpy(dst, kTraceCells.hex[c], 4);
        dst += 3;
    }
    len_ += bytes.size() * 3;
}

void TraceLine::AppendNamed(std::string_view bytes) {
    // The longest name, "<CTRLZ>", is 7 characters, and each cell copies all 8 of its bytes; the
    // slack covers the spare ones.
    Room(bytes.size() * 7);
    char* dst = buf_.data() + len_;
    for (unsigned char c : bytes) {
        const TextCell& cell = kTraceCells.named[c];
        std::memcpy(dst, cell.text, sizeof cell.text);
        dst += cell.len;
    }
    len_ = static_cast<std::size_t>(dst - buf_.data());
}

void AppendControlCharsToText(std::string& out, std::string_view line, std::size_t maxLen) {
    // The limit counts only what this call appends, not what out held before.
    const std::size_t limit = out.size() + maxLen;
    for (unsigned char c : line) {
        if (out.size() >= limit) break;
        const std::string_view name = kNames.names[c];
        if (name.empty()) {
            out.push_back(static_cast<char>(c));
        } else {
            // A name that does not fit is cut; with 3 characters left, "<STX>" becomes "<ST".
            out.append(name.substr(0, std::min(name.size(), limit - out.size())));
        }
    }
}

std::string ControlCharsToText(std::string_view line) {
    std::string out;
    // The reservation guesses at most two characters per byte, capped at the text maximum.
    out.reserve(std::min<std::size_t>(line.size() * 2, kTraceTextMax));
    AppendControlCharsToText(out, line);
    return out;
}

void AppendTimeSec(std::string& out, const LocalTime& t) {
    Append2(out, t.hour);
    out.push_back(':');
    Append2(out, t.minute);
    out.push_back(':');
    Append2(out, t.second);
}

void AppendTimeMs(std::string& out, const LocalTime& t) {
    AppendTimeSec(out, t);
    out.push_back('.');
    // A millisecond value of 345 gives '3' and then "45", so "hh:nn:ss.345".
    out.push_back(static_cast<char>('0' + (t.millisecond / 100) % 10));
    Append2(out, t.millisecond % 100);
}

// Exactly kTimeMsLen characters are written and no terminator; the caller provides at least 12
// bytes.
void WriteTimeMs(char* out, const LocalTime& t) {
    const auto two = [&out](int v) {
        *out++ = static_cast<char>('0' + (v / 10) % 10);
        *out++ = static_cast<char>('0' + v % 10);
    };
    two(t.hour);
    *out++ = ':';
    two(t.minute);
    *out++ = ':';
    two(t.second);
    *out++ = '.';
    *out++ = static_cast<char>('0' + (t.millisecond / 100) % 10);
    two(t.millisecond % 100);
}

std::string TimeMsText(const LocalTime& t) {
    std::string s;
    AppendTimeMs(s, t);
    return s;
}

std::string TimeSecText(const LocalTime& t) {
    std::string s;
    AppendTimeSec(s, t);
    return s;
}

namespace {
void AppendControl(std::string& out, unsigned code) {
    // Only C0 codes can have a name; every other code, including 0x7F and C1, is written as
    // "<XX>", for example ESC as "<1B>".
    const std::string_view name = code < 0x20 ? kNames.names[code] : std::string_view{};
    if (!name.empty()) {
        out += name;
        return;
    }
    out += '<';
    out += ByteToHex(static_cast<std::uint8_t>(code));
    out += '>';
}
}  // namespace

std::string ReadableUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t done = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A C1 control is encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F.
        const bool c1 = c == 0xC2 && i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80;
        // Ordinary bytes are passed over and later copied in one run, from done up to the control
        // character.
        if (c >= 0x20 && c != 0x7F && !c1) continue;
        out.append(s.substr(done, i - done));
        if (c1) ++i;
        // For a C1 control, i has moved to its second byte, so 0xC2 0x85 becomes "<85>".
        AppendControl(out, c1 ? static_cast<unsigned char>(s[i]) : c);
        done = i + 1;
    }
    out.append(s.substr(done));
    return out;
}

namespace {
// Length of the UTF-8 sequence at `s[i]` that encodes a printable character; 0 when the bytes there are
// no valid UTF-8 or a control character (C0, DEL, C1).
std::size_t PrintableSequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c >= 0x20 && c < 0x7F) return 1;
    std::size_t len = 0;
    unsigned cp = 0;
    // Lead bytes 0xC0, 0xC1 and those above 0xF4 are refused here, so overlong two-byte forms
    // never pass.
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1Fu;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0Fu;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07u;
    else return 0;
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        // For 0xE2 0x82 0xAC, cp builds 0x2 then 0x82 then 0x20AC, which is a valid three-byte
        // character.
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    const bool c1 = cp >= 0x80 && cp <= 0x9F;
    return overlong || surrogate || c1 || cp > 0x10FFFF ? 0 : len;
}
}  // namespace

std::string ReadableLines(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\n' || c == '\t') {
            out += c;
            ++i;
        } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++i;
        } else if (const std::size_t len = PrintableSequence(s, i)) {
            out.append(s.substr(i, len));
            i += len;
        } else if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < s.size() &&
                   (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0x80) {
            AppendControl(out, static_cast<unsigned char>(s[i + 1]));  // a C1 control: by its own code
            i += 2;
        } else {
            // Invalid UTF-8 and C0 controls are named per byte, so a stray 0xFF becomes "<FF>".
            AppendControl(out, static_cast<unsigned char>(c));
            ++i;
        }
    }
    return out;
}

std::string ReadableCp1252(std::string_view cp1252) { return ReadableUtf8(Cp1252ToUtf8(cp1252)); }

std::string_view BeforeNul(std::string_view line) {
    const std::size_t nul = line.find('\0');
    // With no NUL, the whole line is returned.
    return nul == std::string_view::npos ? line : line.substr(0, nul);
}

std::size_t FindBeforeNul(std::string_view line, std::string_view marker) {
    // A marker that starts or ends after the first NUL is not found, and the result is npos.
    return BeforeNul(line).find(marker);
}

}  // namespace qx
