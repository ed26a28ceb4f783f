#pragma once
// Choosing a decoder by name and decoding a recorded raw trace offline.
#include <memory>
#include <optional>
#include <string_view>

#include "trace/trace_decoder.h"

namespace qx {

enum class TraceDecoderKind { Default, Espa, Esser, Flex, Redbus };

// "default", "espa", "esser", "flex", "redbus".
std::optional<TraceDecoderKind> TraceDecoderKindOfName(std::string_view name);
std::unique_ptr<TraceDecoder> MakeTraceDecoder(TraceDecoderKind kind, const Clock& clock);

// The raw trace file's version tag ("trcVersion1", "trcVersion2"), when the bytes begin with one.
inline constexpr std::size_t kTraceVersionTagLen = 11;
bool StartsWithTraceVersionTag(std::string_view bytes);

// Feeds a recording (version tag skipped) through the decoder; the end of the recording
// counts as silence, so the timer-driven decoders hand on their last line.
void DecodeRecording(TraceDecoder& decoder, std::string_view recording);

}  // namespace qx
