/*
 * Runs one live trace as a single link worker job. Run keeps a fixed order: it reads the device
 * identity, writes the header lines, and refuses firmware older than the version-2 build. It then
 * pumps the port through a decoder until the stream ends, and closes with end lines. Every header
 * and decoded line goes through Record, which uses keepLines to decide whether the recording keeps
 * the lines or only the raw bytes. It also goes to the sink. The accessors are read after the job
 * has finished.
 */
#include "trace/trace_session.h"

#include "model/firmware_string.h"

namespace qx {

namespace {
constexpr Text kErrOldFirmware{"ERR3050 Trace nicht möglich\r\n\r\nQuelixPro TRACE unterstützt keine Firmware \r\n"
                               "vor dem 18.09.2023.\r\nBitte installieren sie eine aktuelle Firmware. ",
                               "ERR3050 Trace not possible\r\n\r\nQuelixPro TRACE does not support firmware \r\n"
                               "earlier than 18.09.2023.\r\nPlease install the latest firmware."};
}  // namespace

std::string TraceOldFirmwareText(Lang lang) { return kErrOldFirmware.in(lang); }

// An empty alsoStop never stops the stream, so only the token counts then.
std::function<bool()> StreamStopOf(std::stop_token stop, std::function<bool()> alsoStop) {
    return [stop = std::move(stop), also = std::move(alsoStop)] { return stop.stop_requested() || (also && also()); };
}

// The sink is held by reference and must outlive the session.
TraceSession::TraceSession(TraceSettings settings, TraceSink& sink) : settings_(std::move(settings)), sink_(sink) {}

// The job captures this, so the session must outlive the job.
LinkWorker::Job TraceSession::Job() {
    return [this](TransferEnv& env, std::stop_token stop) { Run(env, stop); };
}

// Before Run has set them, identity_ and start_ hold their default values.
std::string TraceSession::ProposedBaseName() const {
    return TraceProposedBaseName(identity_.szFirmware.str(), start_);
}

// A window with a bounded view keeps no second copy of every line.
void TraceSession::Record(std::string_view ascii, std::string_view hex, std::string_view raw, bool header) {
    // With keepLines off, only raw bytes are kept, so a header line without raw bytes adds nothing
    // here.
    if (!settings_.keepLines)
        rec_.raw.append(raw);
    else if (header)
        rec_.AddHeaderLine(ascii, raw);
    else
        rec_.AddLine(ascii, hex, raw);
}

// A header line shows the same text in both panes; only the version line passes raw bytes.
void TraceSession::Header(const std::string& line, std::string_view raw) {
    Record(line, line, raw, true);
    sink_.HeaderLine(line);
}

// A failed read leaves the identity empty, which the version check then refuses.
void TraceSession::ReadIdentity(TransferEnv& env) {
    env.ctx.TargetDevAdr = settings_.address;
    env.link.EvaluatePortState();
    if (settings_.catalogue) {
        // With a catalogue, the identity's firmware string is decoded into names while the device
        // info is read.
        env.link.SetFirmwareDecoder([cat = settings_.catalogue, lang = env.ctx.lang](TDevInfoRec& i) {
            DecodeFirmwareString(i, i.szFirmware.str(), *cat, lang);
        });
    }
    auto cfg = std::make_unique<TDevCfg>();  // large: off the worker's stack
    env.link.ReadDeviceInfo(*cfg, settings_.address, nullptr);
    // The connection is closed after the identity is read and before the trace starts.
    env.link.CloseConnectionOk();
    identity_ = cfg->deviceInfo;
}

void TraceSession::Run(TransferEnv& env, const std::stop_token& stop) {
    ReadIdentity(env);
    start_ = env.clock.Local();
    // The lines before the version line carry no raw bytes, so the raw data begins with the
    // version tag.
    for (const auto& l : TraceHeaderLines(identity_, start_, env.ctx.lang, settings_.programVersion)) Header(l);
    const bool v2 = SupportsTraceVersion2(identity_.Build.str());
    Header(TraceVersionLine(v2), TraceVersionTag(v2));
    Header(TraceHyphenLine());
    // Refused firmware still leaves a full header, but end_ stays empty and no end lines follow.
    if (!v2) {
        refused_ = true;
        return;
    }
    Stream(env, stop);
    // The end lines are written only when the stream ran, whatever its end reason was.
    if (end_) {
        for (const auto& l : TraceEndLines(env.clock.Local(), env.ctx.lang)) Header(l);
    }
}

void TraceSession::Stream(TransferEnv& env, const std::stop_token& stop) {
    // An explicit decoder wins; otherwise the panel code and the interface choose it.
    const TraceDecoderKind kind = settings_.decoder.value_or(TraceDecoderFor(identity_.ShortBMZ.str(), settings_.iface));
    // Without an explicit option, the interface's enum value is sent; for example, Espa sends 3.
    const std::uint8_t option = settings_.option.value_or(static_cast<std::uint8_t>(settings_.iface));
    auto decoder = MakeTraceDecoder(kind, env.clock);
    decoder->onTrEvent = [this](std::string_view a, std::string_view h, std::string_view r) {
        Record(a, h, r, false);
        // An event that has only raw bytes is recorded, but the sink is not told.
        if (!a.empty() || !h.empty()) sink_.Line(a, h);
    };
    env.link.TraceStart(option);
    // Without an acknowledgement the device may still stream: only a port that is not open ends here.
    if (!env.link.Port().IsOpen()) return;
    // Input that arrived before the stream started is dropped, so the decoder sees only trace
    // bytes.
    env.link.Port().PurgeInput();
    StreamPump pump;
    // Both lambdas capture the local decoder by reference; this holds because PumpStream returns
    // before it goes out of scope.
    pump.onBytes = [&decoder](std::string_view b) { decoder->OnRxChar(b); };
    pump.onIdle = [&decoder] { decoder->Poll(); };
    pump.stop = StreamStopOf(stop, settings_.alsoStop);
    pump.durationMs = settings_.durationMs;
    end_ = PumpStream(env.link.Port(), env.clock, pump);
    // The trace is stopped for every end reason, including a line that is gone.
    env.link.TraceStop();
    // The last raw bytes belong to the recording even when their line never completed.
    rec_.raw.append(decoder->PendingRaw());
}

}  // namespace qx
