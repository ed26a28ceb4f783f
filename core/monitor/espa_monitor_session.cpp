/*
 * Runs one monitor session. Open sends the start frame at the fixed command rate, then closes and
 * reopens the port at the configured speed and framing. Run then builds an EspaLine on the open
 * port and feeds it received bytes until the line stops itself, a stop is requested or pollStop
 * returns true. The line reaches the port only through the Io callbacks and the sink only through
 * the Views callbacks. Open must come first, since MakeIo probes modem-line support on the open
 * port.
 */
#include "monitor/espa_monitor_session.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qx {

namespace {

// A command frame with the letter T and no address: the device mirrors its ESPA line here.
constexpr std::string_view kStartFrame{"\x02\x03T\x03T", 5};

}  // namespace

std::optional<int> EspaMonitorRate(const std::string& text) {
    // Only the exact decimal spelling of a listed rate matches: "2400" gives 2400, while "2400 "
    // or "02400" give nothing.
    for (int r : kEspaMonitorRates)
        if (text == std::to_string(r)) return r;
    return std::nullopt;
}

EspaMonitorSession::EspaMonitorSession(SerialPort& port, const Clock& clock, UserDialogs& dialogs, Lang lang,
                                       EspaMonitorSink& sink, EspaMonitorOptions options)
    : port_(port),
      clock_(clock),
      dialogs_(dialogs),
      lang_(lang),
      sink_(sink),
      options_(std::move(options)),
      mode_(options_.mode),
      logging_(options_.logging) {
    // Without a log folder logs_ stays empty and EspaLine is given a null log pointer.
    if (options_.logFolder.empty()) return;
    logs_.emplace(options_.logFolder, clock_, lang_);
    // A full disk would otherwise repeat the same message for every line.
    logs_->onError = [this](const std::string& m) {
        if (logErrors_.insert(m).second) sink_.Error(m);
    };
}

void EspaMonitorSession::Wait(int ms) const {
    if (ms <= 0) return;
    std::mutex mu;
    std::condition_variable_any cv;
    std::unique_lock lock(mu);
    // The predicate never holds, so the wait ends only at the timeout or when stop_ is requested;
    // the local mutex exists only because the wait needs a lock.
    cv.wait_for(lock, stop_, std::chrono::milliseconds(ms), [] { return false; });
}

void EspaMonitorSession::Send(std::string_view bytes) {
    port_.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

PortOpenResult EspaMonitorSession::Open(std::stop_token stop) {
    stop_ = std::move(stop);
    // Closing first lets the command rate and default framing take effect on the following Open.
    if (port_.IsOpen()) port_.Close();
    port_.SetBaudRate(kStartFrameRate);
    port_.SetFraming(LineFraming{});
    PortOpenResult r = port_.Open();
    if (!r.ok()) return r;
    Send(kStartFrame);
    Wait(options_.startFrameWaitMs);
    port_.Close();
    Wait(options_.startFrameWaitMs);

    port_.SetBaudRate(options_.baudRate);
    port_.SetFraming(options_.framing);  // a closed port takes any valid framing; Open() applies it
    r = port_.Open();
    if (!r.ok()) return r;
    port_.SetDtr(true);
    port_.SetRts(true);
    return r;
}

EspaLine::Io EspaMonitorSession::MakeIo() {
    EspaLine::Io io;
    io.send = [this](std::string_view b) { Send(b); };
    io.wait = [this](int ms) { Wait(ms); };
    bool cts = false;
    // A line without modem lines (a pseudo-terminal) has no status to show, which is no fault.
    if (port_.GetCts(cts) != ModemLineResult::NotSupported) {
        io.readCts = [this]() -> std::optional<bool> {
            bool on = false;
            // Any result other than Ok after the probe yields no value for that reading rather
            // than a fault.
            if (port_.GetCts(on) != ModemLineResult::Ok) return std::nullopt;
            return on;
        };
    }
    return io;
}

EspaLine::Views EspaMonitorSession::MakeViews() {
    EspaLine::Views v;
    v.hex = [this](const std::string& l) { sink_.Line(EspaView::Hex, l); };
    v.data = [this](const std::string& l) { sink_.Line(EspaView::Data, l); };
    v.telegram = [this](const std::string& l) { sink_.Line(EspaView::Telegram, l); };
    v.status = [this](int panel, const std::string& text) { sink_.Status(panel, text); };
    return v;
}

EspaMonitorEnd EspaMonitorSession::Run(std::stop_token stop, const std::function<bool()>& pollStop) {
    stop_ = std::move(stop);
    // Made only now: whether the port has modem lines is known once it is open.
    EspaLine line(clock_, dialogs_, lang_, MakeIo(), MakeViews(), logs_ ? &*logs_ : nullptr);
    line.SetMode(mode_);
    line.SetPortName(port_.Name());
    line.logging = logging_;
    line.Start();
    const auto stopRequested = [&] { return stop_.stop_requested() || (pollStop && pollStop()); };
    std::string pending;
    std::uint8_t buf[1024];
    while (line.Listening() && !stopRequested()) {
        const int n = port_.Read(buf, sizeof buf, kReadStepMs);
        // A negative count ends the loop after the line is told of the failure.
        if (n < 0) {
            line.PortFailed();
            break;
        }
        // The line is switched only when the requested mode and its current device differ in being
        // ESPA (1). For example, mode_ 1 while the line runs as 2 calls SetMode(1), and mode_ 2
        // against 2 does nothing.
        if (const int mode = mode_; (mode == 1) != (line.MyDevice() == 1)) line.SetMode(mode);
        line.logging = logging_;
        pending.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
        // OnReceive returns how many leading bytes it consumed; the rest stays in pending until
        // later reads complete it, and a read that timed out with n = 0 still reaches Poll.
        pending.erase(0, line.OnReceive(pending));
        line.Poll();
    }
    // Taken before Stop() is called, so a line that ended itself is told apart from a requested
    // stop.
    const bool stoppedItself = !line.Listening();
    if (line.Listening()) line.Stop();
    port_.Close();
    return stoppedItself ? EspaMonitorEnd::LineStopped : EspaMonitorEnd::Stopped;
}

}  // namespace qx
