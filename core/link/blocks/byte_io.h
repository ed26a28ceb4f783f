#pragma once
// Field packing shared by the block codecs: fixed-offset writing, cursor reading and the
// text clean-ups the device's answers need. Texts are Windows-1252 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qx::blocks {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

inline constexpr std::size_t kPayloadSize = 128;  // data bytes of one block-write frame
using Payload = std::array<std::uint8_t, kPayloadSize>;

inline constexpr std::uint8_t kEtx = 0x03;

// Bytes [at, at+size) of a stream.
struct ByteRange {
    std::size_t at, size;
};

// Writes into a buffer of fixed size; writes past the end are dropped, never overrun.
class ByteWriter {
public:
    explicit ByteWriter(std::size_t size, std::uint8_t fill = 0) : buf_(size, fill) {}

    void Byte(std::size_t at, std::uint8_t v);
    void U16(std::size_t at, std::uint16_t v);  // high byte first
    // The text's characters up to its first NUL, cut to `slot`, the rest of the slot `pad`.
    void Slot(std::size_t at, std::size_t slot, std::string_view text, std::uint8_t pad);
    // Characters only: the slot keeps what the buffer already holds behind the text.
    void Chars(std::size_t at, std::size_t slot, std::string_view text);

    const Bytes& bytes() const& { return buf_; }
    Bytes bytes() && { return std::move(buf_); }
    // The first kPayloadSize bytes, zero behind a shorter buffer.
    Payload ToPayload() const;

private:
    Bytes buf_;
};

// Appends to a growing stream (items of the ESPA block).
class ByteAppender {
public:
    void Byte(std::uint8_t v) { buf_.push_back(v); }
    // The text's characters up to its first NUL, then a 0 byte.
    void CStr(std::string_view text);
    std::size_t size() const { return buf_.size(); }
    Bytes& bytes() { return buf_; }

private:
    Bytes buf_;
};

// Reads from a span; reading past the end gives 0 / empty and marks the reader failed.
class ByteReader {
public:
    explicit ByteReader(ByteSpan data) : data_(data) {}

    std::uint8_t Byte();
    // A text ending at a 0 byte (the 0 is consumed); a text running to the end fails.
    std::string CStr();
    // A text ending at a 0 byte or at the end.
    std::string TextToEnd();
    bool AtEnd() const { return pos_ >= data_.size(); }
    bool failed() const { return failed_; }

private:
    ByteSpan data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Bytes [at, at+n) of `s`, cut where `s` ends.
ByteSpan Sub(ByteSpan s, std::size_t at, std::size_t n);
std::string AsString(ByteSpan s);
std::string_view UpToNul(std::string_view s);

// An answer as the link collects it: LEN, CMD, ADR, data, ETX, CS (no STX).
// Its data bytes: everything between ADR and ETX; empty for answers too short to hold any.
ByteSpan AnswerData(ByteSpan answer);
// The answer frame for `data` (LEN through CS, checksum XOR of LEN..ETX): what a device sends.
Bytes MakeAnswer(std::uint8_t cmd, std::uint8_t adr, ByteSpan data);

// Text clean-ups of device answers.
std::string TrimTrailingBelow33(std::string s);
std::string TrimBelow33(std::string s);                   // both ends
std::string DropControlAndFF(std::string s);              // codes <= 20 and 0xFF
std::string DropNul(std::string s);
// A text slot of an answer: trailing blanks and control codes cut, control codes and 0xFF dropped.
std::string CleanSlotText(ByteSpan raw);
std::string StripLeadingZeros(std::string s);             // at least one character stays
std::string ZeroPad(std::string_view s, std::size_t n);   // "0" in front up to n characters
std::string Digits(int value, int width);                 // zero-padded decimal

}  // namespace qx::blocks
