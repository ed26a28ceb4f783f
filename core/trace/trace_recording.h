#pragma once
// A trace as it is recorded: the header, the decoded line pairs and the raw bytes behind them,
// the choice of decoder and trace version, and the three files it is saved as. Also the read
// loop that the live trace and debug readers share.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/serial_port.h"
#include "model/language.h"
#include "model/records.h"
#include "seams/user_dialogs.h"
#include "seams/clock.h"
#include "trace/trace_decoders.h"

namespace qx {

// The interface option of the trace command.
enum class TraceInterface : std::uint8_t { Bmz = 1, VexoBus = 2, Espa = 3, ZelvarQ = 4, Frontend = 5 };
// "bmz", "vexo", "espa", "zelvarq", "frontend".
std::optional<TraceInterface> TraceInterfaceOfName(std::string_view name);

// The panel code picks the decoder; the VEXO bus, ESPA and zelvarQ interfaces override it.
TraceDecoderKind TraceDecoderFor(std::string_view shortBmz, TraceInterface iface);

// Firmware built before this sends a stream without channel tags, which no decoder reads.
inline constexpr std::string_view kFirstTraceV2Build = "230918.0000";
bool SupportsTraceVersion2(std::string_view build);
// "trcVersion1" or "trcVersion2": the first bytes of a raw trace file.
std::string_view TraceVersionTag(bool version2);

// "dd.mm.yyyy  hh:nn:ss.zzz "
std::string TraceHeaderTime(const LocalTime& t);
// The header up to (not including) the trace version line.
std::vector<std::string> TraceHeaderLines(const TDevInfoRec& info, const LocalTime& start, Lang lang,
                                          std::string_view programVersion);
// "TraceVersion: trcVersion2"
std::string TraceVersionLine(bool version2);
std::vector<std::string> TraceEndLines(const LocalTime& end, Lang lang);
std::string TraceHyphenLine();
// The proposed base name: the first 15 characters of the device label and the date "yyyymmdd",
// reduced to characters that are safe in a file name.
std::string TraceProposedBaseName(std::string_view label, const LocalTime& today);

// The two panes and the raw data of a trace window.
struct TraceRecording {
    std::string raw;                 // exactly as received, version tags included
    std::vector<std::string> ascii;  // readable lines (bytes as decoded, Windows-1252)
    std::vector<std::string> hex;

    // A decoder's line event; an event without lines only hands on raw bytes.
    void AddLine(std::string_view asciiLine, std::string_view hexLine, std::string_view rawBytes);
    // A header line in both panes, with raw bytes when it stands for some (the version tag).
    void AddHeaderLine(std::string_view text, std::string_view rawBytes = {});
    bool Empty() const { return raw.empty() && ascii.empty(); }
};

struct TraceFileNames {
    std::filesystem::path raw, text, hex;
};
// base.TRC, base.txt, base.hex; a base that already ends in .trc loses that ending first.
TraceFileNames TraceFileNamesOf(const std::filesystem::path& base);

// Lines as people read them: UTF-8 with control characters named, one a line.
std::string TracePaneText(const std::vector<std::string>& cp1252Lines);

// Each file goes to a temporary name first and is renamed, so a failure never leaves half a file.
// On failure `failedPath` names the file that could not be written and `error` the reason.
bool SaveTraceRecording(const TraceRecording& rec, const TraceFileNames& names, std::string* failedPath,
                        std::string* error = nullptr);
// The same with the two panes' files as they are written (TracePaneText).
bool SaveTraceFiles(std::string_view raw, std::string_view text, std::string_view hex, const TraceFileNames& names,
                    std::string* failedPath, std::string* error = nullptr);

// "ERR3062 ..." for a file that could not be written, with the system's reason.
std::string CannotWriteText(Lang lang, const std::string& path, const std::string& reason);
// "ERR3063 ..." for a stream whose line went away (adapter pulled, device gone).
std::string LineGoneText(Lang lang, const std::string& port);
// Asks "Datei %s überschreiben" for each existing file; false (with the "INF3064 ..." text) at
// the first one the user keeps.
bool MayOverwrite(UserDialogs& dialogs, Lang lang, const std::vector<std::filesystem::path>& files,
                  std::string* refusal);

// Reads a running stream from the port until `stop` says so, the time is up or the line is gone.
enum class StreamEnd { Stopped, TimeUp, LineGone };
struct StreamPump {
    std::function<void(std::string_view bytes)> onBytes;
    std::function<void()> onIdle;  // after every read: the owner's timers
    std::function<bool()> stop;
    std::int64_t durationMs = 0;  // 0: no limit
    int readTimeoutMs = 50;
};
StreamEnd PumpStream(SerialPort& port, const Clock& clock, const StreamPump& pump);

}  // namespace qx
