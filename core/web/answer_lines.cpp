/*
 * Turns the raw bytes of the script's answer into UTF-8 text, splits that text into lines and
 * scans the lines for error and notice markers. DecodeAnswerText picks the decoding from a
 * byte-order mark, or else from whether IsValidUtf8 accepts the bytes; UTF-16 goes through
 * Utf16ToUtf8 and AppendUtf8. SplitAnswerLines feeds CheckAnswerLines, which builds the log posts
 * and the ok flag, and no state is kept between calls.
 */
#include "web/answer_lines.h"

#include <algorithm>
#include <cstdint>

#include "model/codepage.h"
#include "model/message_code.h"
#include "model/program_messages.h"

namespace qx {

namespace {

// Picks 1 to 4 bytes by range. For example, U+00E9 gives C3 A9 (0xC0|(0xE9>>6), 0x80|(0xE9&0x3F));
// the largest value the pairing below can yield is 0x10FFFF.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// An odd last byte is dropped; a surrogate without its partner becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::uint32_t u = unit(i);
        // A high surrogate is paired only when a whole next unit exists, so a high surrogate in
        // the final two bytes falls through to U+FFFD.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // For example, D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low unit; the loop step then moves past the high one.
                i += 2;
                continue;
            }
        }
        // A lone low surrogate, or a high one without a low partner, lands here.
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int more = 0;
        std::uint32_t cp = 0, min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            more = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The last byte of the sequence, at i+more, must lie inside the input; a cut-off sequence
        // fails.
        if (i + static_cast<std::size_t>(more) >= bytes.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(bytes[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (n & 0x3F);
        }
        // Rejects overlong forms (for example, C0 80 for NUL), values above U+10FFFF and
        // UTF-8-encoded surrogates.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

std::string DecodeAnswerText(std::string_view bytes) {
    // After a UTF-8 mark the bytes are passed on without being validated.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (StartsWith(bytes, "\xFF\xFE")) return Utf16ToUtf8(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return Utf16ToUtf8(bytes.substr(2), true);
    return IsValidUtf8(bytes) ? std::string(bytes) : Cp1252ToUtf8(bytes);
}

std::vector<std::string> SplitAnswerLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stopping at start == size means empty text gives no lines and a final line end adds no empty
    // line.
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one end, but lone CR or LF each end a line: "a\n\nb" gives "a", "", "b".
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

AnswerLineCheck CheckAnswerLines(const std::vector<std::string>& lines, Lang lang) {
    AnswerLineCheck check;
    for (const std::string& line : lines) {
        if (StartsWith(line, "ERR")) {
            // The word runs to the first space; "ERR42  bad input" gives "ERR42" and "bad input".
            // With no space, the rest is empty.
            const std::size_t wordEnd = std::min(line.find(' '), line.size());
            const std::size_t restStart = std::min(line.find_first_not_of(' ', wordEnd), line.size());
            check.posts.push_back(LogLine(kErr1112PostPhp, lang, line.substr(0, wordEnd), line.substr(restStart)));
            // One error line fails the whole answer, but scanning goes on so every line is posted.
            check.ok = false;
        } else if (StartsWith(line, "<b>Notice</b>")) {
            check.posts.push_back(LogLine(kWrn1113PostPhp, lang, line));
        }
    }
    return check;
}

}  // namespace qx
