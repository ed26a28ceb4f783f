/*
 * Byte-level helpers shared by the block codecs. ByteWriter writes at fixed offsets into a buffer
 * whose size never changes. ByteAppender grows a stream, and ByteReader walks a span with a cursor
 * that records running past the end. Free functions build and take apart answer frames, and clean
 * up the texts of device answers.
 */
#include "link/blocks/byte_io.h"

#include <fmt/format.h>

#include <algorithm>

namespace qx::blocks {

// An offset past the buffer is dropped; every other writer goes through here.
void ByteWriter::Byte(std::size_t at, std::uint8_t v) {
    if (at < buf_.size()) buf_[at] = v;
}

// E.g. 0x1234 puts 0x12 at `at` and 0x34 at `at + 1`; a half past the end is dropped alone.
void ByteWriter::U16(std::size_t at, std::uint16_t v) {
    Byte(at, static_cast<std::uint8_t>(v >> 8));
    Byte(at + 1, static_cast<std::uint8_t>(v & 0xFF));
}

void ByteWriter::Slot(std::size_t at, std::size_t slot, std::string_view text, std::uint8_t pad) {
    text = UpToNul(text);
    // E.g. "AB" in a 4-byte slot with pad 0 gives 'A', 'B', 0, 0.
    for (std::size_t i = 0; i < slot; ++i)
        Byte(at + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : pad);
}

void ByteWriter::Chars(std::size_t at, std::size_t slot, std::string_view text) {
    text = UpToNul(text);
    for (std::size_t i = 0; i < slot && i < text.size(); ++i) Byte(at + i, static_cast<std::uint8_t>(text[i]));
}

// Empty text still gives the single 0 byte.
void ByteAppender::CStr(std::string_view text) {
    for (char c : UpToNul(text)) buf_.push_back(static_cast<std::uint8_t>(c));
    buf_.push_back(0);
}

// The cursor stays put on failure.
std::uint8_t ByteReader::Byte() {
    if (pos_ >= data_.size()) {
        failed_ = true;
        return 0;
    }
    return data_[pos_++];
}

std::string ByteReader::CStr() {
    std::string s;
    while (pos_ < data_.size()) {
        const std::uint8_t b = data_[pos_++];
        if (b == 0) return s;
        s.push_back(static_cast<char>(b));
    }
    // No terminator found: the reader is failed, and the characters read so far are returned.
    failed_ = true;
    return s;
}

// Never marks the reader failed.
std::string ByteReader::TextToEnd() {
    std::string s;
    while (pos_ < data_.size()) {
        const std::uint8_t b = data_[pos_++];
        if (b == 0) break;
        s.push_back(static_cast<char>(b));
    }
    return s;
}

ByteSpan Sub(ByteSpan s, std::size_t at, std::size_t n) {
    // An offset at or past the end gives an empty span, so subspan is never called out of range.
    if (at >= s.size()) return {};
    return s.subspan(at, std::min(n, s.size() - at));
}

std::string AsString(ByteSpan s) { return std::string(s.begin(), s.end()); }

std::string_view UpToNul(std::string_view s) { return s.substr(0, s.find('\0')); }

ByteSpan AnswerData(ByteSpan answer) {
    // Five bytes are LEN, CMD, ADR, ETX and CS, so the data is size - 5 bytes from offset 3; LEN
    // and ETX are not checked here.
    if (answer.size() < 5) return {};
    return answer.subspan(3, answer.size() - 5);
}

Bytes MakeAnswer(std::uint8_t cmd, std::uint8_t adr, ByteSpan data) {
    Bytes a;
    a.reserve(data.size() + 5);
    // LEN counts CMD, ADR, data, ETX and CS: 3 data bytes give LEN 7 and an 8-byte frame, which
    // AnswerData reads back.
    a.push_back(static_cast<std::uint8_t>(data.size() + 4));
    a.push_back(cmd);
    a.push_back(adr);
    a.insert(a.end(), data.begin(), data.end());
    a.push_back(kEtx);
    std::uint8_t cs = 0;
    // The checksum covers LEN through ETX, taken before CS is appended.
    for (std::uint8_t b : a) cs ^= b;
    a.push_back(cs);
    return a;
}

namespace {
// Blank and control codes; the unsigned cast keeps bytes above 127.
bool Below33(char c) { return static_cast<unsigned char>(c) < 33; }
}  // namespace

std::string TrimTrailingBelow33(std::string s) {
    while (!s.empty() && Below33(s.back())) s.pop_back();
    return s;
}

std::string TrimBelow33(std::string s) {
    s = TrimTrailingBelow33(std::move(s));
    // Leading characters are cut after the trailing ones.
    const auto first = std::find_if_not(s.begin(), s.end(), Below33);
    s.erase(s.begin(), first);
    return s;
}

Payload ByteWriter::ToPayload() const {
    Payload p{};
    // A shorter buffer leaves the rest of the payload 0.
    std::copy_n(buf_.begin(), std::min(buf_.size(), p.size()), p.begin());
    return p;
}

std::string CleanSlotText(ByteSpan raw) { return DropControlAndFF(TrimTrailingBelow33(AsString(raw))); }

std::string DropControlAndFF(std::string s) {
    // NUL counts as a control code here.
    std::erase_if(s, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 20 || u == 0xFF;
    });
    return s;
}

std::string DropNul(std::string s) {
    std::erase(s, '\0');
    return s;
}

std::string StripLeadingZeros(std::string s) {
    std::size_t n = 0;
    while (n + 1 < s.size() && s[n] == '0') ++n;
    s.erase(0, n);
    return s;
}

std::string ZeroPad(std::string_view s, std::size_t n) {
    std::string r(s);
    // A text already n or more characters long is returned unchanged, not cut.
    if (r.size() < n) r.insert(0, n - r.size(), '0');
    return r;
}

// E.g. Digits(7, 3) gives "007"; a wider value keeps all its digits.
std::string Digits(int value, int width) { return fmt::format("{:0{}d}", value, width); }

}  // namespace qx::blocks
