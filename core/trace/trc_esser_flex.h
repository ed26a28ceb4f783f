#pragma once
// Flex decoder: channel-tagged frames STX .. checksum ETX with escaped control bytes; each
// frame becomes its received line and an analysis line with checksum check and message name.
#include <cstdint>

#include "trace/trace_decoder.h"

namespace qx {

// Two's complement of the sum of the bytes between STX and the checksum byte.
std::uint8_t FlexChecksum(std::string_view frame);
// Undoes 1B F1 -> STX, 1B F2 -> ETX, 1B F3 -> ESC, one pass each in that order.
std::string FlexUnescape(std::string_view frame);
// The wire form of a plain frame: STX, ETX and ESC between its first and last byte become 1B F1/F2/F3.
std::string FlexEscape(std::string_view frame);
// The message name of an unescaped frame; fields beyond the frame count as absent.
std::string FlexLabel(std::string_view frame);

class TTrcEsserFlex : public TraceDecoder {
public:
    explicit TTrcEsserFlex(const Clock& clock);

    // Starts afresh: both frame states not recording and empty.
    void ResetFrames();
    // Replays the bytes of a raw trace file (its 11-byte version tag is skipped).
    void ReplayRawTrace(std::string_view fileBytes);

    static constexpr std::size_t kVersionTagLen = 11;
    static constexpr std::size_t kAnalysisWidth = 80;
    // A frame that reaches this length without ETX is decoded as it stands.
    static constexpr std::size_t kFrameMax = 1024;

protected:
    void Receive(std::string_view chunk) override;

private:
    // The frame's wire bytes are wire[0], wire[S], ... wire[(n-1)*S] (S 2: still beside their
    // tags in the chunk); escaped: they hold an ESC byte; pos: the frame's last byte in the chunk.
    template <std::size_t S>
    void DecodeFlexFrame(int index, const unsigned char* wire, std::size_t n, bool escaped, std::size_t pos);
    // Both lines of a frame into DebugHex and DebugAscii, unraised.
    template <std::size_t S>
    void BuildLines(const unsigned char* wire, std::size_t n, bool escaped);

    // The lines of a short frame seen before, found by its bytes.
    static constexpr std::size_t kShortFrame = 8;
    struct ShortLines {
        std::uint64_t key = 0;  // the frame's bytes, zero beyond its length
        std::uint8_t len = 0;   // 0: unused
        std::uint8_t hexLen = 0, textLen = 0;
        char hex[112] = {};
        char text[64] = {};
    };

    // One channel's frame being received; bytes has room for the four-byte stores past len.
    struct Frame {
        bool recording = false;
        bool escaped = false;  // the frame holds an ESC byte
        std::size_t len = 0;
        char bytes[kFrameMax + 8] = {};
    };

    char Channel = 0;
    bool DataByte = false;
    Frame frames_[2];
    unsigned char plain_[kFrameMax] = {};  // a frame's plain bytes when they are not its wire bytes side by side
    ShortLines short_[16];
};

}  // namespace qx
