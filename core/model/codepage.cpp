/*
 * Converts Windows-1252 bytes to UTF-8 and back, byte by byte, through one table of code points
 * for 0x80..0x9F; every other byte is its own code point. ByteTextTable precomputes the text of
 * each of the 256 bytes and then writes whole lines, copying eight bytes at a time while they lie
 * in the longest ASCII run that maps to itself. AppendCp1252ToUtf8 uses one such table, built on
 * first use.
 */
#include "model/codepage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace qx {

namespace {

// Code points for bytes 0x80..0x9F, by position.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t ToCodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

// The inverse: a linear search of the 32 entries, giving -1 when the code point has no byte.
int FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    return -1;
}

// Only up to three bytes are produced, which is enough because every code point from ToCodePoint
// is below 0x10000; 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one sequence at s[i]; returns its length, or 0 when it is not valid UTF-8.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t n;
    char32_t min;
    if (b0 < 0x80) { cp = b0; return 1; }
    if ((b0 & 0xE0) == 0xC0) { n = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { n = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { n = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are refused like broken bytes.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t n = DecodeUtf8(utf8, i, cp);
        // One '?' per bad lead byte, then decoding resumes at the next byte.
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        const int b = FromCodePoint(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
        i += n;
    }
    return out;
}

ByteTextTable::ByteTextTable(const std::function<std::string(unsigned char)>& text) {
    for (unsigned b = 0; b < 256; ++b) {
        const std::string t = text(static_cast<unsigned char>(b));
        if (t.size() > kMaxText) throw std::length_error("ByteTextTable: text of a byte too long");
        lens_[b] = static_cast<std::uint8_t>(t.size());
        same_[b] = t.size() == 1 && static_cast<unsigned char>(t[0]) == b;
        t.copy(texts_[b].text, t.size());
        maxLen_ = std::max<std::size_t>(maxLen_, t.size());
    }
    unsigned bestLo = 0, bestLen = 0;
    for (unsigned b = 0; b < 0x80;) {
        unsigned e = b;
        while (e < 0x80 && same_[e]) ++e;
        if (e - b > bestLen) bestLo = b, bestLen = e - b;
        // b jumps past the byte that broke the run.
        b = e + 1;
    }
    runs8_ = bestLen >= 8;
    // For the UTF-8 table every byte from 0x00 to 0x7F stands for itself, so lo_ and hi_ are 0 and
    // a word passes when no byte has its high bit set.
    lo_ = 0x0101010101010101ull * bestLo;
    hi_ = 0x0101010101010101ull * (0x7F - (bestLo + bestLen - 1));
}

char* ByteTextTable::Write(char* dst, std::string_view bytes) const {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    // Eight bytes at once while all lie in [lo, hi]: no byte below lo, none above hi.
    const auto allSame = [this](const char* at, std::uint64_t& w) {
        std::memcpy(&w, at, 8);
        // A byte below lo sets its high bit in w - lo_, and one above the run's top reaches 0x80
        // in w + hi_. A byte of 0x80 or more has the high bit already.
        return ((((w - lo_) & ~w) | ((w + hi_) | w)) & kHigh) == 0;
    };
    while (p < end) {
        if (runs8_) {
            for (std::uint64_t w; end - p >= 8 && allSame(p, w); p += 8, dst += 8) std::memcpy(dst, &w, 8);
            // A short tail in one word too: when the last eight bytes all stand for themselves, those
            // of them before p were copied one for one just before dst, so the word may overlap them.
            const auto left = end - p;
            if (std::uint64_t w; left < 8 && bytes.size() >= 8 && allSame(end - 8, w)) {
                std::memcpy(dst + left - 8, &w, 8);
                return dst + left;
            }
        }
        // Up to eight bytes go one by one before words are tried again.
        const char* const stop = std::min(end, p + 8);
        for (; p < stop; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            // The whole 16-byte cell is copied but dst moves only by the text's length, which is
            // why Room adds kMaxText.
            std::memcpy(dst, texts_[b].text, kMaxText);
            dst += lens_[b];
        }
    }
    return dst;
}

void ByteTextTable::Append(std::string& out, std::string_view bytes) const {
    const std::size_t old = out.size();
    // Grows by the worst case, then shrinks to where Write ended.
    out.resize(old + Room(bytes.size()));
    out.resize(static_cast<std::size_t>(Write(out.data() + old, bytes) - out.data()));
}

void AppendCp1252ToUtf8(std::string& out, std::string_view bytes) {
    // Built once, on the first call; C++ makes that initialisation thread-safe.
    static const ByteTextTable table([](unsigned char b) {
        std::string t;
        AppendUtf8(t, ToCodePoint(b));
        return t;
    });
    table.Append(out, bytes);
}

}  // namespace qx
