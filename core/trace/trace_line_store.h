#pragma once
// The line pairs a trace window shows (readable and hexadecimal, Windows-1252 as decoded), kept up
// to a limit after which the oldest go, so a stream at full speed keeps memory bounded; the search
// over them; and a recorded raw trace decoded into them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "trace/trace_decoders.h"
#include "trace/trace_recording.h"

namespace qx {

class TraceLineStore {
public:
    explicit TraceLineStore(std::size_t maxLines) : max_(maxLines == 0 ? 1 : maxLines) {}

    // Adds a pair; at the limit the oldest goes.
    void Add(std::string_view ascii, std::string_view hex);
    // Moves the pairs of `batch` behind these, the oldest going as in Add; `batch` is left empty.
    void Append(TraceLineStore& batch);
    // How many of the oldest pairs Append(batch) would drop.
    std::size_t OverflowOf(const TraceLineStore& batch) const;
    void DropOldest(std::size_t n);
    void Clear();

    std::size_t size() const { return ascii_.size(); }
    bool empty() const { return ascii_.empty(); }
    std::size_t maxLines() const { return max_; }
    const std::string& Ascii(std::size_t i) const { return ascii_[i]; }
    const std::string& Hex(std::size_t i) const { return hex_[i]; }
    // Pairs that went to make room since the last Clear.
    std::uint64_t Dropped() const { return dropped_; }
    // The longest line so far of either pane (bytes), for the width of a view.
    std::size_t LongestAscii() const { return longestAscii_; }
    std::size_t LongestHex() const { return longestHex_; }

    // The recording these lines and `raw` are saved as.
    TraceRecording ToRecording(std::string raw) const;

private:
    std::size_t max_;
    std::deque<std::string> ascii_, hex_;
    std::uint64_t dropped_ = 0;
    std::size_t longestAscii_ = 0, longestHex_ = 0;
};

// The first pair at or after `from` (before it when not `forward`), going round at the end, whose
// readable or hexadecimal line, as people read it, holds `utf8Query`; ASCII letters match either case.
std::optional<std::size_t> FindTraceLine(const TraceLineStore& lines, std::string_view utf8Query, std::size_t from,
                                         bool forward = true);

// Decodes a recorded raw trace (a leading version tag skipped) into `into` as the offline decoding
// does: lines stamped 00:00:00.000, the end of the recording counting as silence.
void DecodeTraceBytes(TraceDecoderKind kind, std::string_view recording, TraceLineStore& into);
// The same, each line pair handed to `line`.
void DecodeTraceBytes(TraceDecoderKind kind, std::string_view recording,
                      const std::function<void(std::string_view ascii, std::string_view hex)>& line);

// Reads a raw trace file whole; false with the system's reason when it cannot be read.
bool ReadTraceFile(const std::filesystem::path& path, std::string& bytes, std::string* reason);
// "ERR3060 ..." for a trace file that cannot be read.
std::string CannotReadTraceText(Lang lang, const std::string& path, const std::string& reason);

}  // namespace qx
