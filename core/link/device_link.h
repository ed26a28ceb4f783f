#pragma once
// The one owner of the serial port: frames every command, collects the answers with their timeouts and
// retries, writes the transfer log, and holds the port state of the connection.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/link_context.h"
#include "link/link_types.h"
#include "link/serial_port.h"
#include "link/transfer_log.h"
#include "model/records.h"
#include "seams/clock.h"
#include "seams/posting.h"
#include "seams/error_policy.h"
#include "seams/user_dialogs.h"

namespace qx {

class DeviceLink {
public:
    using PortFactory = std::function<std::unique_ptr<SerialPort>(const std::string& name)>;
    using PortLister = std::function<std::vector<std::string>()>;
    using PauseFn = std::function<void(int ms)>;

    DeviceLink(PortFactory factory, LinkContext& ctx, PostQueue& post, UserDialogs& dialogs,
               const Clock& clock = SystemClock::Instance());
    ~DeviceLink();

    // --- configuration ---
    void SetPortName(const std::string& name);  // re-creates the port component
    const std::string& actPortName() const { return actPortName_; }
    TPortState actPortState() const { return actPortState_; }
    void SetPortLister(PortLister l) { lister_ = std::move(l); }
    // Protocol pauses; tests advance a fake clock instead of sleeping.
    void SetPause(PauseFn p) { pause_ = std::move(p); }
    // A pause the protocol prescribes (the boot loader's, the firmware update's).
    void Sleep(int ms) { Pause(ms); }
    void SetProgramVersion(std::string v) { programVersion_ = std::move(v); }
    // Fills manufacturer, panel and device type from the firmware string after an information read.
    void SetFirmwareDecoder(std::function<void(TDevInfoRec&)> d) { decodeFirmware_ = std::move(d); }
    TransferLog& Log() { return log_; }
    std::string MaxFlashSpeed = "115200";
    bool deviceConnected() const { return deviceConnected_; }
    SerialPort& Port() { return *port_; }  // for the stream readers while a stream runs
    const std::vector<std::string>& PortList() const { return portsNow_; }

    // Evaluates the port state once and closes the port (what creation and confirming the settings do).
    void EvaluatePortState();
    // The link worker's thread; debug builds check that the port is used from nowhere else.
    void SetOwnerThread(std::thread::id id) { owner_ = id; }

    // --- port handling ---
    bool ComOpenQuelix();
    bool ComOpenSuccessful();
    void MyComClose();
    void MyComWrite(const Bytes& cmd, const std::string& tr) { SendFrame(cmd, tr, cmd); }
    // Empties the input (driver and read-ahead), writes `frame` and logs `logged` in its place (a frame
    // with its secrets masked). A command frame also sets which answer ReadAnswer takes from now on.
    void SendFrame(const Bytes& frame, const std::string& tr, const Bytes& logged);
    void MyLog(const std::string& msg) { log_.Line(msg); }
    bool CheckBaudRate(int rate);
    void SetBaudRate(int rate);
    bool ChangeBaudRate(const std::string& newBaudRate);
    void deviceDefaultBaudrate();

    // --- frames: an address outside 0..64 becomes 0 after the ERR9131 line ---
    Bytes BuildCmdFrame(std::uint8_t cmd, int adr);
    Bytes BuildCmdFrameByte(std::uint8_t cmd, std::uint8_t data, int adr);
    Bytes BuildDataFrame(std::uint8_t cmd, int adr, const Bytes& data);

    // --- exchange primitives ---
    TCmdResult WaitForAck(int timeoutMs);
    TCmdResult WaitForChar(std::uint8_t& b, int timeoutMs);
    // One answer to the last command sent: CmdDataOk, CmdCsError (checksum wrong), CmdDataError
    // (overlong) or CmdTimeout. An answer with another command letter is a stale one: it is logged
    // and dropped, and the wait goes on. The log masks secrets by what the answer carries.
    TCmdResult ReadAnswer(Bytes& answer, int timeoutMs);
    // ReadAnswer, and for an answer that came damaged (checksum, overlong, cut off) up to
    // `attempts` - 1 repeat requests (the device sends its last answer again). A missing answer is
    // not asked for again. The result of the last attempt.
    TCmdResult ReadAnswerRepeated(Bytes& answer, int timeoutMs, int attempts = 3);
    bool ReadData(Bytes& answer, int adr);
    // A write is confirmed only by the device's flash answer; a write acknowledged but never
    // confirmed leaves the device's state unknown and says so.
    bool WaitForFlashOK(const std::string& myText, int devAdr);
    // Plausibility of a device-information answer: checksum right and "PRO" in data bytes 0..2.
    // A right checksum without "PRO" posts ERR9130 and shows ERR9043.
    bool deviceInfoOK(const Bytes& answer);
    void ShowComError(TCmdResult result, const std::string& text);
    // The dialogs of the link and of the transfers on it; a job sets how its messages are reported.
    ErrorPolicy& errors() { return dialogs_; }
    void SendAck();
    // Send, ACK with re-sends (sends in all), then the answer (with repeat requests); ACKs the answer.
    // No dialogs.
    struct Exchange {
        TCmdResult result = CmdTimeout;
        bool acked = false;
        int repeatCount = 0;
        Bytes answer;
    };
    Exchange RequestExchange(const Bytes& frame, const std::string& label, int ackTimeoutMs, int sends = 4,
                             int answerTimeoutMs = 4000);
    // Only the sending part: re-sends until ACK (sends in all); the caller reads the answer its own way.
    // A device that steps through a list on every request must get sends = 1: after a lost answer a
    // second send would skip an entry.
    Exchange SendUntilAcked(const Bytes& frame, const std::string& label, int ackTimeoutMs, int sends = 4);
    // The WRN9020 warning (when there were re-sends) and the INF8009 line.
    void ReportRepeats(const std::string& name, int repeatCount);
    void clearQuelix(const std::string& myInformation);

    // --- streams (the caller reads Port() while one runs) ---
    bool TraceStart(std::uint8_t cOption);
    void TraceStop();
    bool DebugStartOld(bool isFastSpeed, std::uint8_t cOption);
    bool DebugStart(bool isFastSpeed, const std::array<std::uint8_t, 8>& cOptions);
    void DebugStop();
    bool ReadDeviceIdStart();
    void ReadDeviceIdStopp();

    // --- connection ---
    TCmdResult MakeConnection(Progress* pgb, bool ShowErrMsg);
    bool ReadDeviceInfo(TDevCfg& myCfg, int devAdr, Progress* pgb);
    // The answer of the last device-information read as it came (empty when none came); a write that
    // depends on the device's configuration fields tests it with deviceInfoOK.
    const Bytes& LastDeviceInfoAnswer() const { return lastDeviceInfo_; }
    bool ReadDeviceBuildInfo(str80& szBuild);
    // Asks the device at the port for its bus number (sends a command).
    bool ProbeDeviceConnected();
    // Evaluates the port (list, open, probe) into myPortState; true when it changed.
    bool UpdatePortState(TPortState& myPortState);
    void CheckConnection();
    bool CloseConnectionOk();
    bool WriteRebootDevice(int devAdr, Progress* pgb);
    // The device restarts by itself (after a firmware update): the next connection test leaves it alone.
    void SetRebootActive() { isRebootActive_ = true; }
    void DisplayContrastStandard(int myTargetDeviceAdr);
    void RefreshPortList();
    // Without a port monitor (no udev in a container) the front end calls this now and then: a change of
    // the port list starts the re-check like a plug event.
    void RefreshPortsAndRecheck();

    // --- re-check timer (1000 ms, at most 7 ticks after a plug event) ---
    static constexpr int kTimerIntervalMs = 1000;
    static constexpr int kTimerMaxTicks = 7;
    void OnUsbArrived(const std::string& text);
    void OnUsbRemoved(const std::string& text);
    bool TimerRunning() const { return timerRunning_; }
    // One timer tick: posts CheckConnection for the front end, which answers with CheckConnection.
    void Tick();
    // Ticks when the clock says the interval has passed (for front ends without their own timer).
    void PollTimer();

private:
    void ResetRing();
    // Drops what arrived unread: the driver's input and the read-ahead.
    void EmptyInput();
    // Waits for bytes up to the deadline; false at the deadline or when the line is gone.
    bool NextByte(std::uint8_t& b, std::int64_t deadline, int* emptyPolls);
    void Pause(int ms) { if (pause_) pause_(ms); }
    void StartTimer(const std::string& traceLine);
    int CheckedAddress(int adr);
    void PostLine(const std::string& kindAndText) { post_.PostLogLine(kindAndText); }
    void ShowLinkError(const std::string& msg);  // error dialog and "E " line
    void CloseAndResetSpeed();
    bool AskSpeedFallback();

    void AssertOwner() const;

    PortFactory factory_;
    std::thread::id owner_;
    LinkContext& ctx_;
    PostQueue& post_;
    ErrorPolicy dialogs_;  // every message of the link goes through the running job's policy
    const Clock& clock_;
    PauseFn pause_;
    PortLister lister_;
    std::unique_ptr<SerialPort> port_;
    TransferLog log_;
    std::string programVersion_;
    std::function<void(TDevInfoRec&)> decodeFirmware_;

    Bytes ring_;
    std::size_t ringPos_ = 0;
    std::uint8_t answerCmd_ = 0;  // command letter of the answer to the last command, 0 before any
    Bytes lastDeviceInfo_;        // the last device-information answer, LEN through CS

    std::string actPortName_;
    TPortState actPortState_ = tPrtUnknown;
    std::vector<std::string> portsNow_;
    bool isRebootActive_ = false;
    bool comCheckActive_ = false;
    bool comShowOpenError_ = true;
    bool deviceConnected_ = false;
    bool timerRunning_ = false;
    int tmRepCount_ = 0;
    std::int64_t nextTickMs_ = 0;
};

}  // namespace qx
