/*
 * Converts record texts held as Windows-1252 bytes to and from the UTF-8 a DOM holds, and writes
 * XML files labelled iso-8859-1. On input, Latin1DocumentToUtf8 widens every high byte of a
 * document with that label so it can be parsed as UTF-8, and XmlTextToRecord turns DOM text back
 * into record bytes. On output, Latin1XmlWriter re-encodes pugixml's UTF-8 stream and keeps its
 * decoder and tag state across write calls. Latin1XmlOut writes the same format directly, and
 * HighBytes feeds each high byte through a Latin1XmlWriter so that both paths agree byte for byte.
 */
#include "model/xml_latin1.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "model/codepage.h"
#include "model/project_file_memory.h"

namespace qx {

// True for empty text; any byte from 0x80 on makes it false.
bool IsAsciiText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string RecordTextToXml(std::string_view cp1252) {
    return IsAsciiText(cp1252) ? std::string(cp1252) : Cp1252ToUtf8(cp1252);
}

// Works one UTF-8 sequence at a time: ASCII is copied, C2/C3 pairs are decoded inline, other
// well-formed sequences go through Utf8ToCp1252, and malformed bytes are kept as raw bytes.
std::size_t XmlTextToRecord(std::string_view utf8, char* out, std::size_t capacity) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size() && n < capacity;) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out[n++] = static_cast<char>(b0);
            ++i;
            continue;
        }
        // Two-byte sequences up to U+00FF are the byte itself, C1 controls included.
        if ((b0 == 0xC2 || b0 == 0xC3) && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9, and C2 80 gives 0x80.
            out[n++] = static_cast<char>(((b0 & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        // A stray continuation byte 0x80..0xBF gets length 0 and takes the raw-byte path below, as
        // does a sequence cut off by the end of input or with a bad continuation byte.
        const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
        bool valid = len > 0 && i + len <= utf8.size();
        for (std::size_t k = 1; valid && k < len; ++k)
            valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out[n++] = static_cast<char>(b0);  // not UTF-8 at all: a raw single-byte text
            ++i;
            continue;
        }
        // The result is copied one byte at a time, so a multi-byte result still respects the
        // capacity.
        for (char c : Utf8ToCp1252(utf8.substr(i, len)))
            if (n < capacity) out[n++] = c;
        i += len;
    }
    return n;
}

std::string XmlTextToRecord(std::string_view utf8) {
    if (IsAsciiText(utf8)) return std::string(utf8);
    std::string out(utf8.size(), '\0');  // never longer than its UTF-8 form
    out.resize(XmlTextToRecord(utf8, out.data(), out.size()));
    return out;
}

namespace {

// The encoding name of the declaration, as the parser reads it; empty without one.
std::string_view DeclaredEncoding(std::string_view d) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto symbol = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalnum(u) || c == '_' || c == ':' || c == '-' || c == '.';
    };
    // Needs "<?xml" followed by white space; a shorter text or "<?xmlfoo" yields no encoding.
    if (d.size() < 6 || d.substr(0, 5) != "<?xml" || !space(d[5])) return {};
    // Scans up to the declaration's '?'; the first "en" found must start "encoding", or the result
    // is empty. Example: <?xml version="1.0" encoding='latin1'?> gives latin1.
    for (std::size_t i = 6; i + 1 < d.size(); ++i) {
        if (d[i] == '?') return {};
        if (d[i] != 'e' || d[i + 1] != 'n') continue;
        std::size_t at = i;
        if (d.substr(at, 8) != "encoding") return {};
        at += 8;
        while (at < d.size() && space(d[at])) ++at;
        if (at >= d.size() || d[at] != '=') return {};
        ++at;
        while (at < d.size() && space(d[at])) ++at;
        // Either quote may open the value, but the same one must close it.
        const char quote = at < d.size() && d[at] == '"' ? '"' : '\'';
        if (at >= d.size() || d[at] != quote) return {};
        const std::size_t start = ++at;
        while (at < d.size() && symbol(d[at])) ++at;
        if (at >= d.size() || d[at] != quote) return {};
        return d.substr(start, at - start);
    }
    return {};
}

bool IsLatin1Name(std::string_view e) {
    // Setting bit 0x20 lowers the letters compared here, so 'I' becomes 'i'.
    auto lower = [](char c) { return static_cast<char>(c | ' '); };
    // Letters compare case-insensitively and the rest exactly: ISO-8859-1 and LATIN1 match, but
    // iso8859-1 and latin-1 do not.
    if (e.size() == 10)
        return lower(e[0]) == 'i' && lower(e[1]) == 's' && lower(e[2]) == 'o' && e.substr(3) == "-8859-1";
    if (e.size() == 6)
        return lower(e[0]) == 'l' && lower(e[1]) == 'a' && lower(e[2]) == 't' && lower(e[3]) == 'i' &&
               lower(e[4]) == 'n' && e[5] == '1';
    return false;
}

}  // namespace

bool Latin1DocumentToUtf8(std::string_view doc, std::string& utf8) {
    // Any other label gives false and leaves `utf8` untouched.
    if (!IsLatin1Name(DeclaredEncoding(doc))) return false;
    std::size_t high = 0;
    // Each byte from 0x80 on needs one extra output byte: 100 bytes with 3 such bytes give 103.
    for (char c : doc) high += static_cast<unsigned char>(c) >> 7;
    // An all-ASCII document is already valid UTF-8.
    if (high == 0) return false;
    utf8.clear();
    utf8.reserve(doc.size() + high);
    qpf::PrepareLargeBuffer(utf8.data(), utf8.capacity());
    utf8.resize(doc.size() + high);
    char* o = utf8.data();
    // Every high byte becomes two bytes: the first carries its top two bits and the second its low
    // six, so 0xE9 gives C3 A9.
    for (char c : doc) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *o++ = c;
        } else {
            *o++ = static_cast<char>(0xC0 | (b >> 6));
            *o++ = static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return true;
}

// pending_ and more_ survive between calls, so a sequence split across two buffers is still
// completed.
void Latin1XmlWriter::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // The extra sixteenth leaves room for added CRs and character references.
    out_.reserve(out_.size() + size + size / 16);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = p[i];
        if (more_ > 0) {
            pending_ = (pending_ << 6) | (b & 0x3F);
            if (--more_ == 0) Put(pending_);
        } else if (b < 0x80) {
            Put(b);
        } else if (b >= 0xF0) {
            pending_ = b & 0x07, more_ = 3;
        } else if (b >= 0xE0) {
            pending_ = b & 0x0F, more_ = 2;
        } else {
            pending_ = b & 0x1F, more_ = 1;
        }
    }
}

void Latin1XmlWriter::Put(char32_t cp) {
    // A blank held back inside a tag is written now, unless the next character is '/'; this turns
    // <a /> into <a/>.
    if (spaceHeld_) {
        spaceHeld_ = false;
        if (cp != '/') out_ += ' ';
    }
    if (inTag_) {
        // Quotes are tracked so that a '>' or a blank inside an attribute value counts as text.
        if (cp == '"') inQuote_ = !inQuote_;
        if (!inQuote_) {
            if (cp == '>') inTag_ = false;
            if (cp == ' ') {
                spaceHeld_ = true;  // dropped when it only separates "/>"
                return;
            }
        }
    } else if (cp == '<') {
        inTag_ = true;
        inQuote_ = false;
    }
    // A lone LF becomes CR LF; an LF that already follows a CR stays single.
    if (cp == '\n' && !lastCr_) out_ += '\r';
    lastCr_ = cp == '\r';
    if (cp <= 0xFF) {
        out_ += static_cast<char>(cp);
    } else {
        // Code points above U+00FF have no iso-8859-1 byte, so U+20AC is written as &#8364;.
        out_ += "&#";
        out_ += std::to_string(static_cast<unsigned long>(cp));
        out_ += ';';
    }
}

}  // namespace qx

namespace qx {

namespace {

// What a record byte from 0x80 on becomes in the file: itself when iso-8859-1 has it, else a
// character reference.
const std::array<std::string, 128>& HighBytes() {
    // Built once, on first use, through Cp1252ToUtf8 and Latin1XmlWriter: the same path a DOM save
    // takes.
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> t;
        for (int b = 0x80; b <= 0xFF; ++b) {
            Latin1XmlWriter w(t[static_cast<std::size_t>(b - 0x80)]);
            const std::string utf8 = Cp1252ToUtf8(std::string(1, static_cast<char>(b)));
            w.write(utf8.data(), utf8.size());
        }
        return t;
    }();
    return table;
}

// Characters that need more than themselves: control characters, & and <; in texts also >, in
// attributes also " and the line breaks.
constexpr std::array<std::uint8_t, 128> SpecialTable() {
    std::array<std::uint8_t, 128> t{};
    // Controls are escaped in both modes; tab, LF and CR are then narrowed to attributes, so in
    // texts they stay line breaks.
    for (int c = 0; c < 32; ++c) t[static_cast<std::size_t>(c)] = 3;
    t['\t'] = t['\n'] = t['\r'] = 2;
    t['&'] = t['<'] = 3;
    t['>'] = 1;
    t['"'] = 2;
    return t;
}
constexpr std::array<std::uint8_t, 128> kSpecial = SpecialTable();
// Bit masks over kSpecial: 1 marks what is escaped in texts, 2 what is escaped in attributes.
constexpr std::uint8_t kInText = 1, kInAttribute = 2;

}  // namespace

void Latin1XmlOut::Begin(std::string_view name) {
    // A child is starting, so the parent start tag that Open left open is ended with '>'.
    if (openPending_) out_ += '>';
    openPending_ = false;
    out_ += "\r\n";
    // Two blanks per level; Open has already raised depth_ for the children.
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    out_ += '<';
    out_ += name;
}

void Latin1XmlOut::Attr(std::string_view name, std::string_view cp1252) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    Text(cp1252, true);
    out_ += '"';
}

void Latin1XmlOut::Attr(std::string_view name, unsigned value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    Number(value);
    out_ += '"';
}

void Latin1XmlOut::EndText(std::string_view name, std::string_view cp1252) {
    if (cp1252.empty()) {
        EndEmpty();
        return;
    }
    out_ += '>';
    Text(cp1252, false);
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void Latin1XmlOut::EndText(std::string_view name, unsigned value) {
    out_ += '>';
    Number(value);
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void Latin1XmlOut::Close(std::string_view name) {
    // Lowered first, so the end tag lines up with its start tag.
    --depth_;
    // No child was begun, so the open start tag is closed as <name/>.
    if (openPending_) {
        openPending_ = false;
        EndEmpty();
        return;
    }
    out_ += "\r\n";
    out_.append(static_cast<std::size_t>(depth_) * 2, ' ');
    out_ += "</";
    out_ += name;
    out_ += '>';
}

void Latin1XmlOut::Number(unsigned value) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
}

void Latin1XmlOut::Text(std::string_view cp1252, bool attribute) {
    const std::uint8_t mask = attribute ? kInAttribute : kInText;
    const char* p = cp1252.data();
    const char* const end = p + cp1252.size();
    bool lastCr = false;  // a line feed after a carriage return of the text stays alone
    while (p != end) {
        const char* run = p;
        while (p != end) {
            const auto b = static_cast<unsigned char>(*p);
            // A run of plain bytes stops at a high byte, a byte escaped in this mode, a line break
            // or a zero byte.
            if (b >= 0x80 || (kSpecial[b] & mask) != 0 || b == '\n' || b == '\r' || b == 0) break;
            ++p;
        }
        if (p != run) {
            out_.append(run, p);
            lastCr = false;
        }
        if (p == end) break;
        const auto b = static_cast<unsigned char>(*p++);
        // A zero byte ends the text, and nothing after it is written.
        if (b == 0) break;
        if (b >= 0x80) {
            out_ += HighBytes()[b - 0x80];
            lastCr = false;
            continue;
        }
        if ((kSpecial[b] & mask) == 0) {  // a line break in a text
            // Mirrors Latin1XmlWriter: "a\nb" becomes "a\r\nb", while "a\r\nb" stays as it is.
            if (b == '\n' && !lastCr) out_ += '\r';
            out_ += static_cast<char>(b);
            lastCr = b == '\r';
            continue;
        }
        lastCr = false;
        switch (b) {
            case '&': out_ += "&amp;"; break;
            case '<': out_ += "&lt;"; break;
            case '>': out_ += "&gt;"; break;
            case '"': out_ += "&quot;"; break;
            // Other controls become two-digit references: tab in an attribute gives &#09;, LF
            // gives &#10;.
            default:
                out_ += "&#";
                out_ += static_cast<char>('0' + b / 10);
                out_ += static_cast<char>('0' + b % 10);
                out_ += ';';
        }
    }
}

}  // namespace qx
