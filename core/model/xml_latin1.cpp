#include "model/xml_latin1.h"

#include <algorithm>

#include "model/codepage.h"

namespace qx {

bool IsAsciiText(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string RecordTextToXml(std::string_view cp1252) {
    return IsAsciiText(cp1252) ? std::string(cp1252) : Cp1252ToUtf8(cp1252);
}

std::string XmlTextToRecord(std::string_view utf8) {
    if (IsAsciiText(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        // Two-byte sequences up to U+00FF are the byte itself, C1 controls included.
        if ((b0 == 0xC2 || b0 == 0xC3) && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            out += static_cast<char>(((b0 & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        std::size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
        bool valid = n > 0 && i + n <= utf8.size();
        for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            out += static_cast<char>(b0);  // not UTF-8 at all: a raw single-byte text
            ++i;
            continue;
        }
        out += Utf8ToCp1252(utf8.substr(i, n));
        i += n;
    }
    return out;
}

void Latin1XmlWriter::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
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
    if (spaceHeld_) {
        spaceHeld_ = false;
        if (cp != '/') out_ += ' ';
    }
    if (inTag_) {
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
    if (cp == '\n' && !lastCr_) out_ += '\r';
    lastCr_ = cp == '\r';
    if (cp <= 0xFF) {
        out_ += static_cast<char>(cp);
    } else {
        out_ += "&#";
        out_ += std::to_string(static_cast<unsigned long>(cp));
        out_ += ';';
    }
}

}  // namespace qx
