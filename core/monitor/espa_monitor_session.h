#pragma once
// One listening run of the ESPA line monitor over a serial port: tells the device to mirror its ESPA
// line, opens the line, answers it as the paging system (or a GSM modem) until stopped, and hands
// every line, status change and log failure to a sink. Front ends only show what arrives.
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

#include "link/serial_port.h"
#include "model/language.h"
#include "monitor/espa_line.h"
#include "monitor/espa_log_files.h"
#include "seams/clock.h"
#include "seams/user_dialogs.h"

namespace qx {

enum class EspaView { Hex, Data, Telegram };

// Called on the thread that runs the session.
class EspaMonitorSink {
public:
    virtual ~EspaMonitorSink() = default;
    // A line of one view, time in front, UTF-8. An information line reaches all three views.
    virtual void Line(EspaView view, const std::string& utf8) = 0;
    // Status bar: 3 line status, 4 modem line state (the partner's RTS arrives on our CTS).
    virtual void Status(int panel, const std::string& text) = 0;
    // A log file that cannot be written, in the current language; each distinct message once.
    virtual void Error(const std::string& message) = 0;
};

struct EspaMonitorOptions {
    int mode = 1;  // 1 ESPA, 2 GSM
    int baudRate = 2400;
    LineFraming framing;
    bool logging = true;
    std::string logFolder;  // the folder "LOGESPA" lies in; empty writes no log files
    int startFrameWaitMs = 500;
};

// The speeds the line may run at.
inline constexpr int kEspaMonitorRates[] = {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600};
// The speed a settings text names, if it is one of them.
std::optional<int> EspaMonitorRate(const std::string& text);

enum class EspaMonitorEnd {
    Stopped,      // on request
    LineStopped,  // a wrong protocol or a failed port ended listening
};

class EspaMonitorSession {
public:
    EspaMonitorSession(SerialPort& port, const Clock& clock, UserDialogs& dialogs, Lang lang, EspaMonitorSink& sink,
                       EspaMonitorOptions options);

    // Sends the start frame at the command rate, then opens the line with the options' speed and
    // framing and raises DTR and RTS. A stop request cuts the waits short.
    PortOpenResult Open(std::stop_token stop = {});
    // Listens until a stop is requested, pollStop() says so (asked at least every kReadStepMs, for
    // flags nothing can wake on) or the line stops itself; then stops the line and closes the port.
    EspaMonitorEnd Run(std::stop_token stop = {}, const std::function<bool()>& pollStop = {});

    // From any thread: the mode (1 ESPA, 2 GSM) and the logging switch take effect with the next
    // received characters.
    void SetMode(int mode) { mode_ = mode; }
    void SetLogging(bool on) { logging_ = on; }

    static constexpr int kReadStepMs = 100;
    static constexpr int kStartFrameRate = 19200;

private:
    void Wait(int ms) const;
    void Send(std::string_view bytes);
    EspaLine::Io MakeIo();
    EspaLine::Views MakeViews();

    SerialPort& port_;
    const Clock& clock_;
    UserDialogs& dialogs_;
    Lang lang_;
    EspaMonitorSink& sink_;
    EspaMonitorOptions options_;
    std::atomic<int> mode_;
    std::atomic<bool> logging_;
    std::stop_token stop_;
    std::optional<EspaLogFiles> logs_;
    std::set<std::string> logErrors_;
};

}  // namespace qx
