#pragma once
// A live trace of one interface: the device's identity heads it, the stream runs until it is
// stopped, the time is up or the line goes, and the end lines close it. The whole session is one
// job on the link worker; the window's panes and the console see its lines through a sink, and
// the recording is kept for saving afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "link/link_worker.h"
#include "model/language.h"
#include "model/records.h"
#include "model/system_catalogue.h"
#include "trace/trace_decoders.h"
#include "trace/trace_recording.h"

namespace qx {

// Called on the link worker's thread; a window hands the lines on to its own thread.
class TraceSink {
public:
    virtual ~TraceSink() = default;
    // A header or end line, the same in both panes (Windows-1252).
    virtual void HeaderLine(const std::string& line) = 0;
    // A decoded line pair (Windows-1252); never both empty.
    virtual void Line(std::string_view ascii, std::string_view hex) = 0;
};

struct TraceSettings {
    TraceInterface iface = TraceInterface::Bmz;
    std::optional<TraceDecoderKind> decoder;  // empty: by the panel code and the interface
    std::optional<std::uint8_t> option;       // empty: the interface's own
    int address = 0;                          // whose identity heads the trace
    std::int64_t durationMs = 0;              // 0: until stopped
    std::string programVersion;               // in the header
    std::shared_ptr<const SystemCatalogue> catalogue;  // names the firmware of the identity
    std::function<bool()> alsoStop;           // besides the job's stop token (the console's Ctrl-C)
    bool keepLines = true;                    // false: the sink keeps the lines, the recording only the raw bytes
};

class TraceSession {
public:
    TraceSession(TraceSettings settings, TraceSink& sink);

    // The session as one link worker job; the session must outlive it. The job's stop token ends
    // the stream (a window's Stop button: `LinkWorker::RequestStop`).
    LinkWorker::Job Job();

    // After the job: firmware without channel tags was refused before the trace started.
    bool RefusedOldFirmware() const { return refused_; }
    // How the stream ended; empty when it never started.
    std::optional<StreamEnd> End() const { return end_; }
    const TraceRecording& Recording() const { return rec_; }
    const TDevInfoRec& Identity() const { return identity_; }
    // The device label and the start date, reduced to a safe file name.
    std::string ProposedBaseName() const;

private:
    void Run(TransferEnv& env, const std::stop_token& stop);
    void ReadIdentity(TransferEnv& env);
    void Header(const std::string& line, std::string_view raw = {});
    void Record(std::string_view ascii, std::string_view hex, std::string_view raw, bool header);
    void Stream(TransferEnv& env, const std::stop_token& stop);

    TraceSettings settings_;
    TraceSink& sink_;
    TDevInfoRec identity_;
    LocalTime start_{};
    TraceRecording rec_;
    bool refused_ = false;
    std::optional<StreamEnd> end_;
};

// A stream's stop: the job's token, or `alsoStop` when it says so.
std::function<bool()> StreamStopOf(std::stop_token stop, std::function<bool()> alsoStop);

// "ERR3050 ..." for firmware built before the first trace with channel tags.
std::string TraceOldFirmwareText(Lang lang);

}  // namespace qx
