#pragma once
// The line logic of the ESPA monitor: takes the part of the paging system on an ESPA 4.4.4
// line (or of a GSM modem on a modem line), answers the device, and turns every exchange
// into a hex line, a data line with named control codes and a decoded telegram line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/language.h"
#include "seams/clock.h"
#include "seams/user_dialogs.h"
#include "trace/tick_timer.h"

namespace qx {

// Where the monitor's four logs go (raw bytes, hex, data, telegram). Lines are UTF-8,
// raw bytes as received; the writer puts its own time stamp in front of lines.
class EspaLogSink {
public:
    virtual ~EspaLogSink() = default;
    virtual void RawBytes(std::string_view bytes) = 0;
    virtual void HexLine(const std::string& line) = 0;
    virtual void DataLine(const std::string& line) = 0;
    virtual void TelegramLine(const std::string& line) = 0;
    // An information line goes to all four logs, logging switch or not.
    virtual void InfoLine(const std::string& line) = 0;
};

// BCC of a data block: XOR of the characters from the second to the second-last.
std::uint8_t EspaBcc(std::string_view block);
// "   CS  OK" or "   CS  ERROR  Soll XX".
std::string EspaBccCheck(std::string_view block, bool* ok = nullptr);
// The telegram text of a data block (without time), empty when nothing is to be shown.
// Bytes are Windows-1252.
std::string DecodeTelegram(std::string_view line);
// The line with its control codes named; a byte right after ETX is shown as hex (the BCC).
std::string EspaDataText(std::string_view line);

class EspaLine {
public:
    enum class Dir { Rx, Tx };
    struct Io {
        std::function<void(std::string_view bytes)> send;
        std::function<void(int ms)> wait;
        // CTS of the port (the partner's RTS); empty when the status cannot be read.
        std::function<std::optional<bool>()> readCts;
    };
    struct Views {
        std::function<void(const std::string& utf8)> hex, data, telegram;
        // Status bar: 3 line status, 4 modem line state.
        std::function<void(int panel, const std::string& text)> status;
    };

    static constexpr std::size_t kLineMax = 255;
    static constexpr int kErrorTimerMs = 1000;
    static constexpr int kErrorAfterTicks = 30;
    static constexpr int kCountCap = 100;
    static constexpr int kModemWaitMs = 500;

    EspaLine(const Clock& clock, UserDialogs& dialogs, Lang lang, Io io, Views views, EspaLogSink* logs = nullptr);

    // 1 ESPA, 2 GSM (3 counts as GSM).
    void SetMode(int myDevice);
    int MyDevice() const { return MyDevice_; }
    const std::string& GeraetName() const { return GeraetName_; }
    void SetPortName(std::string name) { portName_ = std::move(name); }

    bool logging = true;

    // Listening on: clears the line state, status OK, information line.
    void Start();
    // Listening off: sends CAN, information line.
    void Stop();
    bool Listening() const { return listening_; }

    // The receive event; returns how many bytes were taken (reading stops after the
    // other protocol was seen, the rest stays with the port).
    std::size_t OnReceive(std::string_view bytes);
    // One tick of the 1000 ms error timer.
    void OnErrorTimer();
    // The port failed (modem status unreadable, line gone): ERR1045 line, then Stop.
    void PortFailed();
    void Poll();

    void InfoLine(std::string_view utf8Text);
    void ShowLine(Dir dir, std::string_view line, std::string_view suffix = {});
    void SendChar(char c);
    void SendText(std::string_view text);

    bool WrongProtocoll() const { return WrongProtocoll_; }
    int ErrorCount() const { return FEspaErrorCount; }
    bool LineError() const { return FEspaError; }
    const std::string& Pending() const { return ReceiveStr; }

private:
    void EspaChar(char c);
    void GsmChar(char c);
    void GsmCommandEnd();
    void GsmTextEnd();
    void Answered() { FEspaErrorCount = 0; }
    void ShowAndEmpty();
    void SetEspaError(bool v);
    void ShowTelegram(std::string_view body);
    void WrongProtocolBox(const Text& text);
    std::string TimeSec() const;
    bool InBlock() const { return !ReceiveStr.empty() && ReceiveStr[0] == '\x01'; }

    const Clock& clock_;
    UserDialogs& dialogs_;
    Lang lang_;
    Io io_;
    Views views_;
    EspaLogSink* logs_;
    TickTimer timer_;

    int MyDevice_ = 1;
    std::string GeraetName_ = "ESPA";
    std::string portName_;
    std::string ReceiveStr;
    bool WrongProtocoll_ = false;
    std::string GSM_Nr, GSM_Text;
    bool pinAsked_ = false;
    int FEspaErrorCount = 0;
    bool FEspaError = false;
    bool listening_ = false;
};

}  // namespace qx
