// Connection side of the link: port list and state, connection test, connect exchange, device information.
#include <algorithm>
#include <memory>
#include <sys/stat.h>

#include "link/device_info.h"
#include "link/device_link.h"
#include "link/link_messages.h"
#include "link/port_list.h"

namespace qx {

using namespace linktext;

namespace {
// Only a non-empty path that stat resolves to a character device counts; a missing path, a regular
// file or a directory gives false.
bool IsCharDevice(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Whether the port in use is there without listing every port: its device node, or the list a
// test injects. A listing adds nothing to this: it counted every character device by path too.
bool PortExists(const std::string& name, const DeviceLink::PortLister& lister) {
    // An empty port name is never present. Without an injected lister the device node decides;
    // with a lister, the name must appear in its list exactly.
    if (name.empty()) return false;
    if (!lister) return IsCharDevice(name);
    const auto now = lister();
    return std::find(now.begin(), now.end(), name) != now.end();
}

// Reads the text after the last dot, or the whole string when there is none, as a decimal number,
// so "2.4.17" gives 17. An empty or non-digit tail gives 0, and at most nine digits are passed to
// stoi so the value fits an int.
int ReleaseOfVersion(const std::string& v) {
    const auto dot = v.rfind('.');
    const std::string tail = dot == std::string::npos ? v : v.substr(dot + 1);
    if (tail.empty() || !std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    return std::stoi(tail.substr(0, 9));
}
}  // namespace

// Builds the current list from the lister or the system listing, sorts it, and posts a line for
// each difference against portsNow_ before replacing it. When the list grew, only added names are
// reported; otherwise only names that disappeared are reported.
void DeviceLink::RefreshPortList() {
    std::vector<std::string> now;
    if (lister_) {
        now = lister_();
    } else {
        for (const auto& p : ListSerialPorts()) now.push_back(p.path);
        // A port given by path (a pseudo-terminal, a by-id link) counts when the device node exists.
        if (std::find(now.begin(), now.end(), actPortName_) == now.end() && IsCharDevice(actPortName_))
            now.push_back(actPortName_);
    }
    // Sorting keeps portsNow_ in one order, so the != comparison in RefreshPortsAndRecheck reacts
    // to a changed set of names rather than to a changed listing order.
    SortPortNames(now);
    auto listed = [](const std::vector<std::string>& l, const std::string& n) {
        return std::find(l.begin(), l.end(), n) != l.end();
    };
    if (now.size() > portsNow_.size()) {
        for (const auto& n : now)
            if (!listed(portsNow_, n)) PostLine("I INF2844 COM Schnittstelle zugefügt >" + n + "< ");
    } else {
        for (const auto& n : portsNow_)
            if (!listed(now, n)) PostLine("I INF2842 COM Schnittstelle entfernt >" + n + "< ");
    }
    portsNow_ = std::move(now);
}

// A longer list starts the re-check timer as an arrival, naming the last listed port. Any other
// change, including one of the same size, starts it as a removal of the port in use. An unchanged
// list leaves the timer alone.
void DeviceLink::RefreshPortsAndRecheck() {
    const auto before = portsNow_;
    RefreshPortList();
    if (portsNow_.size() > before.size())
        OnUsbArrived(portsNow_.empty() ? std::string() : portsNow_.back());
    else if (portsNow_ != before)
        OnUsbRemoved(actPortName_);
}

// Returns true when the state changed, and posts the resulting state in every case. A present port
// is tPrtExist, or tPrtConnected when the probe succeeds. A missing port drops tPrtConnected to
// tPrtConnectionLost, leaves tPrtConnectionLost as it is, and makes any other state tPrtNotExist.
bool DeviceLink::UpdatePortState(TPortState& state) {
    const TPortState old = state;
    // Only the re-check after a plug event lists every port (and says which came and went); the
    // check before each command looks up the port in use alone.
    bool listed = false;
    if (comCheckActive_) {
        RefreshPortList();
        listed = !actPortName_.empty() &&
                 std::find(portsNow_.begin(), portsNow_.end(), actPortName_) != portsNow_.end();
    } else {
        listed = PortExists(actPortName_, lister_);
    }
    if (listed) {
        // Both callers pass actPortState_, so setting tPrtExist first makes ProbeDeviceConnected
        // really send its '@' probe instead of returning early on an earlier tPrtConnected or
        // tPrtNotExist.
        state = tPrtExist;
        if (ProbeDeviceConnected()) state = tPrtConnected;
    } else if (state == tPrtConnected) {
        state = tPrtConnectionLost;
        post_.PostEvent(WindowEventKind::ConnectionLost);
        // When state is actPortState_, CloseConnectionOk takes its lost-connection branch: it
        // reports ERR9003, closes the port and creates it anew from the factory.
        CloseConnectionOk();
    } else if (state != tPrtConnectionLost) {
        state = tPrtNotExist;
    }
    post_.PostEvent(WindowEventKind::PortState, static_cast<int>(state));
    return old != state;
}

// Closes what the probe may have opened, so the port is not left open after the check.
void DeviceLink::EvaluatePortState() {
    UpdatePortState(actPortState_);
    MyComClose();
}

// The first probe after WriteRebootDevice returns false once, clears the flag and does not touch
// the port. Otherwise '@' is sent up to three times with 500 ms each to wait for an ACK. Only a
// whole answer within 2000 ms counts as connected, and its decoded address and bus counts go into
// ctx_.
bool DeviceLink::ProbeDeviceConnected() {
    if (actPortState_ == tPrtNotExist) return false;
    if (actPortState_ == tPrtConnected) return true;
    if (isRebootActive_) {
        isRebootActive_ = false;
        return false;
    }
    if (!ComOpenQuelix()) return false;
    const Bytes frame = BuildCmdFrame('@', 0);
    TCmdResult r = CmdTimeout;
    int repeats = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) ++repeats;
        MyComWrite(frame, "COM1005 READ_DevNr Teste Verbindung");
        r = WaitForAck(500);
        if (r == CmdAck) break;
    }
    bool connected = false;
    if (r != CmdAck) {
        // An error dialog appears only when the device was connected before, so a device that
        // stays absent raises no dialog on every check.
        if (deviceConnected_) ShowComError(r, "READ_DevNr CmdACK ");
        deviceConnected_ = false;
    } else {
        deviceConnected_ = true;
        Bytes answer;
        if (ReadAnswer(answer, 2000) == CmdDataOk) {
            connected = true;
            SendAck();
            ConnectAnswer ca;
            if (DecodeConnectAnswer(answer, ca)) {
                ctx_.ConnectedDevAdr = ca.adr;
                ctx_.DevicesOnBus = ca.devicesOnBus;
                ctx_.BusInfoExtra = ca.busInfoExtra;
            }
        }
    }
    if (repeats) PostLine("W " + Fmt(kWrn9020, ctx_.lang, "isDeviceConnected READ_DevNr", repeats));
    if (!connected) MyLog("ERR8009 isDeviceConnected READ_DevNr No Answer ");
    clearQuelix(" isDeviceConnected READ_DevNr lesen");
    return connected;
}

// comCheckActive_ both guards against a second run and makes UpdatePortState use the full listing,
// with its added/removed lines. The re-check timer stops once the state changed or the device is
// connected; otherwise it goes on ticking.
void DeviceLink::CheckConnection() {
    if (comCheckActive_) {
        MyLog("INF8884 COM CheckConnection Already Running ");
        return;
    }
    comCheckActive_ = true;
    post_.PostLogLine("T TRC2804 COM CheckConnection port >" + actPortName_ + "<");
    MyLog("INF8880 COM CheckConnection Start " + actPortName_);
    if (UpdatePortState(actPortState_) || actPortState_ == tPrtConnected) timerRunning_ = false;
    MyLog("INF8888 CheckConnection END ");
    MyComClose();
    comCheckActive_ = false;
}

// An ordinary close returns true. A lost connection instead reports ERR9003, closes the port, sets
// actPortState_ to tPrtUnknown, replaces port_ with a fresh object for the same name and returns
// false.
bool DeviceLink::CloseConnectionOk() {
    if (actPortState_ != tPrtConnectionLost) {
        MyComClose();
        return true;
    }
    PostLine("E " + Fmt(kErr9003, ctx_.lang, actPortName_) + " " + port_->Name());
    if (port_->IsOpen()) port_->Close();
    actPortState_ = tPrtUnknown;
    port_ = factory_(actPortName_);
    return false;
}

// The device is first set back to its default speed and the port to kBaudCommand. Then '@' is sent
// up to ten times, with a 500 ms wait for the ACK and a 500 ms pause after each miss. The user may
// cancel after any miss, and the first acknowledged attempt decides the result.
TCmdResult DeviceLink::MakeConnection(Progress* pgb, bool ShowErrMsg) {
    if (!ComOpenSuccessful()) return CmdPortNotExist;
    deviceDefaultBaudrate();
    port_->SetBaudRate(kBaudCommand);
    const Bytes frame = BuildCmdFrame('@', 0);
    Pause(100);
    const std::string label = kLblConnect.in(ctx_.lang);
    if (pgb) {
        pgb->SetLabel(label);
        pgb->SetRange(9);
    }
    TCmdResult r = CmdTimeout;
    for (int n = 0; n < 10; ++n) {
        if (pgb) pgb->SetPosition(n);
        MyComWrite(frame, "Read " + label + " " + std::to_string(n));
        r = WaitForAck(500);
        if (r != CmdAck) {
            if (ctx_.UserCancel()) return CmdUserCancel;
            Pause(500);
            continue;
        }
        Bytes first;
        const TCmdResult firstResult = ReadAnswerRepeated(first, 2000);
        if (firstResult == CmdDataOk) SendAck();
        TCmdResult last = firstResult;
        if (n > 0) {
            // Answers to the earlier attempts may still be on their way.
            Bytes late;
            // The loop drains late answers until a read fails, and last keeps that failure. A
            // damaged late frame (CmdDataError) therefore marks the outcome as a data error, while
            // a plain timeout does not.
            while ((last = ReadAnswer(late, 800)) == CmdDataOk) {}
        }
        if (first.empty()) {
            ShowComError(CmdStrEmpty, label);
            return CmdStrEmpty;
        }
        TCmdResult outcome = CmdAck;
        if (firstResult == CmdCsError) {
            ShowComError(CmdCsError, label);
            outcome = CmdCsError;
        } else if (firstResult != CmdDataOk || last == CmdDataError) {
            ShowComError(CmdDataError, label);
            outcome = CmdDataError;
        }
        ConnectAnswer ca;
        if (outcome == CmdAck && DecodeConnectAnswer(first, ca)) {
            ctx_.ConnectedDevAdr = ca.adr;
            ctx_.DevicesOnBus = ca.devicesOnBus;
            ctx_.BusInfoExtra = ca.busInfoExtra;
        }
        // These lines and the DeviceConnected event follow any acknowledged attempt, even a failed
        // one, and then carry the ctx_ values of an earlier connect.
        PostLine("I " + Fmt(kInf9002, ctx_.lang, ctx_.ConnectedDevAdr.load(), ctx_.DevicesOnBus.load()));
        post_.PostEvent(WindowEventKind::DeviceConnected, ctx_.ConnectedDevAdr.load());
        PostLine("I " + Fmt(kInf9001, ctx_.lang, ctx_.TargetDevAdr.load()));
        return outcome;
    }
    if (ShowErrMsg) ShowComError(r, label);
    return r;
}

// The record is replaced only after a successful decode, and lastDeviceInfo_ keeps the raw answer
// or stays empty. The exchange sends 'A' with a 500 ms wait for the ACK. Any std::exception is
// logged and shown as ERR9064, and false is returned.
bool DeviceLink::ReadDeviceInfo(TDevCfg& myCfg, int devAdr, Progress* pgb) {
    try {
        if (actPortState_ == tPrtNotExist) RefreshPortList();
        // A port that is there but does not open (in use, no permission) says why through the open's
        // own message; "not available" only for a port that is not there.
        const bool portThere = actPortState_ != tPrtNotExist;
        // A plain open is tried first. ComOpenQuelix is tried only when the port is listed, and it
        // also sets kBaudCommand and reports its own open error.
        if (!ComOpenSuccessful() && !(portThere && ComOpenQuelix())) {
            if (!portThere) {
                const std::string msg = Fmt(kErr9129, ctx_.lang, actPortName_);
                dialogs_.Error(msg);
                PostLine("E " + msg);
            }
            return false;
        }
        if (pgb) {
            pgb->SetLabel(Fmt(kInf9036, ctx_.lang, devAdr));
            pgb->SetRange(3);
            pgb->SetPosition(0);
        }
        const Exchange ex = RequestExchange(BuildCmdFrame('A', devAdr), "READ_DevInfo ", 500);
        if (pgb) pgb->SetPosition(ex.repeatCount);
        deviceConnected_ = ex.acked;
        lastDeviceInfo_ = ex.result == CmdDataOk ? ex.answer : Bytes{};
        bool ok = false;
        if (ex.result == CmdDataOk) {
            // Only a whole identification replaces what the record held.
            auto info = std::make_unique<TDevInfoRec>(myCfg.deviceInfo);
            if (DecodeDeviceInfoAnswer(ex.answer, *info)) {
                // The optional firmware hook works on the copy before it is stored, so it sees the
                // freshly decoded fields.
                if (decodeFirmware_) decodeFirmware_(*info);
                myCfg.deviceInfo = *info;
                PostLine("I " + Fmt(kInf9022, ctx_.lang, devAdr));
                PostLine("D " + Fmt(kDbg1001, ctx_.lang, devAdr, myCfg.deviceInfo.szFirmware.str()));
                ok = true;
            } else {
                ShowComError(CmdDataError, "READ_DevInfo DataOK");
            }
        } else if (ex.acked && ex.result != CmdDataOk) {
            ShowComError(ex.result, "READ_DevInfo DataOK");
        }
        clearQuelix("READ_DevInfo lesen");
        // Sends nobody answered are a device that is not there (or sits in its boot loader), not a
        // disturbed line.
        if (ex.acked) ReportRepeats("READ_DevInfo", ex.repeatCount);
        return ok;
    } catch (const std::exception& e) {
        MyLog(std::string("==> ERR9064 ReadDeviceInfo Exception ") + e.what());
        dialogs_.Error(Fmt(kErr9064, ctx_.lang, e.what()));
        return false;
    }
}

// Reads device address 0 into a scratch record. The program's release number is compared with the
// device's minimum. Worked example: program "3.1.12" against minimum "3.1.15" gives 12 < 15 and
// WRN9080; a program version with a non-digit tail counts as 0.
bool DeviceLink::ReadDeviceBuildInfo(str80& szBuild) {
    TDevCfg cfg;
    if (!ReadDeviceInfo(cfg, 0, nullptr)) {
        szBuild.clear();
        return false;
    }
    szBuild = cfg.deviceInfo.Build.view();
    if (ReleaseOfVersion(programVersion_) < cfg.deviceInfo.minQuelixRel)
        dialogs_.Warning(Fmt(kWrn9080, ctx_.lang, cfg.deviceInfo.minQuelixVer.str(), programVersion_));
    return true;
}

// Only an ACK within 1500 ms counts as success. Whatever the outcome, isRebootActive_ makes the
// next probe return false once, and the port is closed.
bool DeviceLink::WriteRebootDevice(int devAdr, Progress* pgb) {
    bool ok = false;
    try {
        ComOpenQuelix();
        if (pgb) {
            pgb->SetLabel(Fmt(kInf9051, ctx_.lang, devAdr));
            pgb->SetRange(1);
            pgb->SetPosition(1);
        }
        MyComWrite(BuildCmdFrame('s', devAdr), "Reboot Device ");
        const TCmdResult r = WaitForAck(1500);
        if (r == CmdAck)
            ok = true;
        else
            ShowComError(r, "Reboot Device cmdACK");
    } catch (const std::exception& e) {
        MyLog(std::string("==> ERR9063 WriteRebootDevice Exception ") + e.what());
        dialogs_.Error(Fmt(kErr9063, ctx_.lang, e.what()));
    }
    isRebootActive_ = true;
    CloseConnectionOk();
    return ok;
}

// The ACK is awaited for up to 2000 ms, but its result is not checked; the port is closed either
// way.
void DeviceLink::DisplayContrastStandard(int adr) {
    ComOpenQuelix();
    MyComWrite(BuildCmdFrameByte('S', 'a', adr),
               "COM2002 Gerät " + std::to_string(adr) + " Setze Display Kontrast auf Standard Wert");
    WaitForAck(2000);
    MyComClose();
}

// ---------------------------------------------------------------- re-check timer

void DeviceLink::StartTimer(const std::string& traceLine) {
    // A running timer is not restarted, so a second plug event during a re-check neither resets
    // the tick count nor posts its trace line. The first tick falls one interval after the start.
    AssertOwner();
    if (timerRunning_) return;
    tmRepCount_ = 0;
    timerRunning_ = true;
    nextTickMs_ = clock_.NowMs() + kTimerIntervalMs;
    post_.PostLogLine(traceLine);
}

void DeviceLink::OnUsbArrived(const std::string& text) {
    StartTimer("T TRC2802 USB Neues USB Geraet gefunden >" + text + "< ");
}

void DeviceLink::OnUsbRemoved(const std::string& text) { StartTimer("T TRC2805 USB USB Geraet entfernt >" + text + "< "); }

// Each tick posts a CheckConnection event. The tick that reaches kTimerMaxTicks stops the timer
// but still posts its event.
void DeviceLink::Tick() {
    if (!timerRunning_) return;
    const std::string line = "TRC2803 COM execute Timer tm_ComPortTimer Interval " + std::to_string(kTimerIntervalMs) +
                             "   RepCount " + std::to_string(tmRepCount_);
    post_.PostLogLine("T " + line);
    MyLog(line);
    if (++tmRepCount_ >= kTimerMaxTicks) timerRunning_ = false;
    post_.PostEvent(WindowEventKind::CheckConnection);
}

// When polled late, it runs one Tick per missed interval until it has caught up or the timer
// stops. nextTickMs_ advances in fixed steps from the start, not from now.
void DeviceLink::PollTimer() {
    while (timerRunning_ && clock_.NowMs() >= nextTickMs_) {
        nextTickMs_ += kTimerIntervalMs;
        Tick();
    }
}

}  // namespace qx
