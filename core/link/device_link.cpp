/*
 * Owns the serial port of a DeviceLink and the byte-level exchange with the device: opening and
 * closing, speed changes, command framing, waiting for ACK or NAK, reading checked answer frames,
 * and the start and stop of trace, debug and device-id streams. Every read goes through NextByte,
 * which serves bytes from a ring buffer refilled by port reads until a deadline. SendFrame empties
 * that buffer and the port's input before each write, and records which answer command ReadAnswer
 * accepts next. RequestExchange chains SendUntilAcked, ReadAnswerRepeated and SendAck, and
 * failures are reported through ShowComError and ShowLinkError. port_ is made by factory_ for
 * actPortName_ and is made again whenever the name changes.
 */
#include "link/device_link.h"

#include <algorithm>
#include <cassert>
#include <thread>

#include "build_info.h"
#include "link/blocks/block_secrets.h"
#include "link/link_messages.h"
#include "link/port_open_text.h"

namespace qx {

using namespace linktext;

namespace {
constexpr std::size_t kRingSize = 4096;

void RealPause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

DeviceLink::DeviceLink(PortFactory factory, LinkContext& ctx, PostQueue& post, UserDialogs& dialogs,
                       const Clock& clock)
    : factory_(std::move(factory)), ctx_(ctx), post_(post), dialogs_(dialogs), clock_(clock), pause_(RealPause),
      programVersion_(QX_VERSION) {
    port_ = factory_(actPortName_);
    ring_.reserve(kRingSize);
}

DeviceLink::~DeviceLink() {
    if (port_ && port_->IsOpen()) port_->Close();
}

// The old port is closed first because the new object is made for the new name. actPortState_ is
// not touched here.
void DeviceLink::SetPortName(const std::string& name) {
    if (port_ && port_->IsOpen()) port_->Close();
    actPortName_ = name;
    port_ = factory_(name);
}

void DeviceLink::ResetRing() {
    ring_.clear();
    ringPos_ = 0;
}

// Drops both the bytes already buffered in the ring and whatever the port still holds.
void DeviceLink::EmptyInput() {
    ResetRing();
    port_->PurgeInput();
}

void DeviceLink::AssertOwner() const {
    // A default thread id means no owner is set, and then any thread may call. The check is an
    // assert, so it only acts in builds that keep asserts.
    assert(owner_ == std::thread::id() || owner_ == std::this_thread::get_id());
}

// When the ring is used up, it reads up to kRingSize bytes, with the time left as the read
// timeout. A read of 0 bytes loops until the deadline and counts an empty poll. A past deadline, a
// closed port or a negative read returns false and leaves b unchanged.
bool DeviceLink::NextByte(std::uint8_t& b, std::int64_t deadline, int* emptyPolls) {
    AssertOwner();
    while (ringPos_ >= ring_.size()) {
        const std::int64_t left = deadline - clock_.NowMs();
        if (left <= 0 || !port_->IsOpen()) return false;
        ring_.resize(kRingSize);
        ringPos_ = 0;
        const int n = port_->Read(ring_.data(), kRingSize, static_cast<int>(left));
        ring_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        if (n < 0) return false;  // the line is gone: waiting longer cannot help
        if (n == 0 && emptyPolls) ++*emptyPolls;
    }
    b = ring_[ringPos_++];
    return true;
}

// ---------------------------------------------------------------- port handling

bool DeviceLink::ComOpenQuelix() {
    // A port that is already open keeps its speed and only has its input emptied. A fresh open
    // runs at kBaudCommand. The error dialog appears once; it is re-armed only by a later
    // successful open, while the log and post lines come on every failure.
    AssertOwner();
    if (port_->IsOpen()) {
        EmptyInput();
        MyLog("==> COM1004 Com Port already open " + actPortName_ + " " + BaudRateText(port_->BaudRate()));
        return true;
    }
    port_->SetBaudRate(kBaudCommand);
    const std::int64_t t0 = clock_.NowMs();
    const PortOpenResult r = port_->Open();
    if (!r.ok()) {
        const std::string text = PortOpenErrorText(r, actPortName_, ctx_.lang);
        MyLog("==> ERR7045 ComOpenQuelix Exception " + text);
        PostLine("E ERR7045 COM ERROR " + text);
        if (comShowOpenError_) {
            dialogs_.Error(Fmt(kErr9006, ctx_.lang, text));
            comShowOpenError_ = false;
        }
        return false;
    }
    EmptyInput();  // what a device sent before (a late answer, a start-up text) is not for us
    MyLog("==> COM1002 Com Port Open " + actPortName_ + " " + BaudRateText(port_->BaudRate()) + "  Duration " +
          std::to_string(clock_.NowMs() - t0) + " ms");
    for (const auto& note : port_->OpenNotes()) MyLog("==> " + note);
    comShowOpenError_ = true;
    return true;
}

// Unlike ComOpenQuelix, this refuses a port known to be missing, sets no speed and shows no dialog
// on failure.
bool DeviceLink::ComOpenSuccessful() {
    if (actPortState_ == tPrtNotExist) return false;
    if (port_->IsOpen()) {
        EmptyInput();
        MyLog("==> COM1003 Com Port already open " + actPortName_);
        return true;
    }
    const PortOpenResult r = port_->Open();
    if (!r.ok()) {
        MyLog("==> ERR7045 ComOpenSuccessful " + PortOpenErrorText(r, actPortName_, ctx_.lang));
        return false;
    }
    EmptyInput();
    MyLog("==> COM1001 Com Port Open " + actPortName_);
    for (const auto& note : port_->OpenNotes()) MyLog("==> " + note);
    return true;
}

// Before closing, ChangeBaudRate asks the device to return to 19200 when the port runs at another
// speed. The buffer is dropped first so no old bytes stay behind.
void DeviceLink::MyComClose() {
    if (!port_->IsOpen()) return;
    ResetRing();
    ChangeBaudRate("19200");
    port_->Close();
    MyLog("==> COM1011 Com Port Close " + actPortName_);
}

// The speed is reset on the port alone; no speed command goes to the device.
void DeviceLink::CloseAndResetSpeed() {
    ResetRing();
    if (port_->IsOpen()) port_->Close();
    port_->SetBaudRate(kBaudCommand);
}

void DeviceLink::SendFrame(const Bytes& frame, const std::string& tr, const Bytes& logged) {
    AssertOwner();
    // Emptying the input before writing means every byte read afterwards came after this frame.
    EmptyInput();
    port_->Write(frame);
    log_.Sent(tr, logged);
    // The repeat request (LEN 3, no address) and single bytes leave the awaited answer as it is.
    if (frame.size() >= 6 && frame[0] == kStx && frame[1] >= 4) answerCmd_ = AnswerCommandFor(frame[2]);
}

void DeviceLink::SendAck() { MyComWrite(Bytes{kAck}, "ACK "); }

// Tries the rate on the port and always restores the previous one, returning only whether the port
// accepted it.
bool DeviceLink::CheckBaudRate(int rate) {
    const int old = port_->BaudRate();
    const bool ok = port_->SetBaudRate(rate);
    port_->SetBaudRate(old);
    return ok;
}

void DeviceLink::SetBaudRate(int rate) {
    port_->SetBaudRate(rate);
    MyLog("==> COM1014 set baudrate " + BaudRateText(rate));
}

// Returns false only when the port cannot run the rate. An unknown rate shows WRN9001 and returns
// true, and so does a missing ACK or missing echo, which leaves the port at its old speed. The
// port switches only when the device's answer appears inside the sent 'K' frame, followed by a 200
// ms pause.
bool DeviceLink::ChangeBaudRate(const std::string& newBaudRate) {
    const int code = SpeedCode(newBaudRate);
    if (code < 0) {
        dialogs_.Error(kWrn9001.in(ctx_.lang));
        return true;
    }
    const int rate = std::stoi(newBaudRate);
    if (port_->BaudRate() == rate) return true;
    if (!CheckBaudRate(rate)) {
        MyLog("==> COM9011 Com Port Close " + newBaudRate + " nicht unterstützt");
        return false;
    }
    ComOpenQuelix();
    const Bytes frame = BuildCmdFrameByte('K', static_cast<std::uint8_t>(code), 0);
    MyComWrite(frame, "DBG4040 Change BR " + newBaudRate);
    if (WaitForAck(500) != CmdAck) {
        MyLog("==> Change BR " + newBaudRate + " NO ACK");
        return true;
    }
    Bytes answer;
    const bool echoed = ReadAnswer(answer, 200) == CmdDataOk &&
                        std::search(frame.begin(), frame.end(), answer.begin(), answer.end()) != frame.end();
    if (echoed) {
        MyLog("==> Change BR " + newBaudRate + " accepted");
        port_->SetBaudRate(rate);
        Pause(200);
    } else {
        MyLog("==> Change BR " + newBaudRate + " not accepted");
    }
    return true;
}

// Sends 'J' at 19200, then at 115200, then at 256000 if the port supports it, stopping at the
// first ACK. The port always ends at 19200.
void DeviceLink::deviceDefaultBaudrate() {
    SetBaudRate(19200);
    MyComWrite(BuildCmdFrame('J', 0), "DBG8020 ENDE br19200 ");
    if (WaitForAck(200) != CmdAck) {
        Pause(100);
        SetBaudRate(115200);
        MyComWrite(BuildCmdFrame('J', 0), "DBG8021 ENDE br115200 ");
        if (WaitForAck(200) != CmdAck) {
            Pause(100);
            if (CheckBaudRate(256000)) {
                SetBaudRate(256000);
                MyComWrite(BuildCmdFrame('J', 0), "DBG8022 ENDE br256000 ");
                WaitForAck(200);
            }
        }
    }
    SetBaudRate(19200);
}

// ---------------------------------------------------------------- frames

int DeviceLink::CheckedAddress(int adr) {
    // An address outside 0..kMaxDevAdr posts ERR9131, and the frame is addressed to 0 instead.
    if (adr >= 0 && adr <= kMaxDevAdr) return adr;
    PostLine("E " + Fmt(kErr9131, ctx_.lang, adr));
    return 0;
}

Bytes DeviceLink::BuildCmdFrame(std::uint8_t cmd, int adr) { return qx::BuildCmdFrame(cmd, CheckedAddress(adr)); }

Bytes DeviceLink::BuildCmdFrameByte(std::uint8_t cmd, std::uint8_t data, int adr) {
    return qx::BuildCmdFrameByte(cmd, data, CheckedAddress(adr));
}

Bytes DeviceLink::BuildDataFrame(std::uint8_t cmd, int adr, const Bytes& data) {
    return qx::BuildFrame(cmd, CheckedAddress(adr), data);
}

// ---------------------------------------------------------------- exchange primitives

TCmdResult DeviceLink::WaitForAck(int timeoutMs) {
    // An ACK or NAK counts only outside a frame being assembled. After a complete or overflowing
    // frame the assembler resets, so a following ACK is recognized again. A timeout logs the time
    // waited and the number of empty polls.
    const std::int64_t t0 = clock_.NowMs();
    const std::int64_t deadline = t0 + timeoutMs;
    int emptyPolls = 0;
    std::uint8_t b = 0;
    // Other bytes are logged as one line, a stale answer among them masked; inside such an answer a
    // 06 or 15 is data, never the ACK or NAK.
    Bytes wrong;
    FrameAssembler stale;
    const auto logWrong = [&] {
        if (!wrong.empty()) log_.Received("ACK WRONG", blocks::MaskedLineBytes(wrong));
    };
    while (NextByte(b, deadline, &emptyPolls)) {
        if (!stale.started() && (b == kAck || b == kNak)) {
            logWrong();
            log_.Received(b == kAck ? "ACK" : "NAK ", {b});
            return b == kAck ? CmdAck : CmdNak;
        }
        wrong.push_back(b);
        const auto st = stale.Push(b);
        if (st == FrameAssembler::State::Complete || st == FrameAssembler::State::Overflow) stale.Reset();
    }
    logWrong();
    MyLog("ERR8017 ******** ACK TIMEOUT Waittime " + std::to_string(clock_.NowMs() - t0) + " ms   LoopCount " +
          std::to_string(emptyPolls));
    return CmdTimeout;
}

TCmdResult DeviceLink::WaitForChar(std::uint8_t& b, int timeoutMs) {
    if (!NextByte(b, clock_.NowMs() + timeoutMs, nullptr)) {
        MyLog("ERR8006 ACK TIMEOUT 3");
        return CmdTimeout;
    }
    log_.Received("Char", {b});
    return CmdAck;
}

// Overflow returns CmdDataError with the partial frame, and a bad checksum returns CmdCsError. A
// frame whose command byte (index 1) is not the awaited answer is dropped, and reading goes on
// within the same deadline. A timeout leaves the partial bytes in answer and logs them masked.
TCmdResult DeviceLink::ReadAnswer(Bytes& answer, int timeoutMs) {
    answer.clear();
    const std::int64_t deadline = clock_.NowMs() + timeoutMs;
    FrameAssembler fa;
    std::uint8_t b = 0;
    while (NextByte(b, deadline, nullptr)) {
        const FrameAssembler::State st = fa.Push(b);
        if (st == FrameAssembler::State::Overflow) {
            answer = fa.frame();
            MyLog("ERR8010 READ 1");
            return CmdDataError;
        }
        if (st != FrameAssembler::State::Complete) continue;
        answer = fa.frame();
        const Bytes logged = blocks::MaskedAnswerBytes(answer);
        if (!CheckFrameChecksum(answer)) {
            log_.Received("ERR8011 CS ERROR", logged);
            return CmdCsError;
        }
        if (answerCmd_ != 0 && answer[1] != answerCmd_) {
            // Left over from an earlier command (a late answer, one to a re-send): not ours.
            log_.Received("DBG8012 DROPPED", logged);
            answer.clear();
            fa.Reset();
            continue;
        }
        log_.Received(answer[1] == kFlashAnswer ? "FLASH OK" : "RDATA", logged);
        return CmdDataOk;
    }
    answer = fa.frame();
    if (answer.empty())
        MyLog("ERR8004 TIMEOUT 2");
    else
        log_.Received("ERR8005 TIMEOUT 2", blocks::MaskedAnswerBytes(answer));
    return CmdTimeout;
}

TCmdResult DeviceLink::ReadAnswerRepeated(Bytes& answer, int timeoutMs, int attempts) {
    TCmdResult r = ReadAnswer(answer, timeoutMs);
    // Only an answer that came damaged is asked for again: the device answered this request, so its
    // last answer is this one. After a missing one the device's last answer may be an older one (the
    // previous entry of a list, the previous block's confirmation).
    for (int attempt = 2; attempt <= attempts && r != CmdDataOk && !answer.empty(); ++attempt) {
        MyComWrite(BuildRepeatFrame(), "REPEAT 2 ");
        WaitForAck(2000);  // its answer follows either way
        r = ReadAnswer(answer, timeoutMs);
    }
    return r;
}

// Unlike ReadAnswerRepeated, this also repeats after a timeout: up to three reads of 2000 ms each.
// adr is used only for the 'J' cancel that follows a final failure.
bool DeviceLink::ReadData(Bytes& answer, int adr) {
    TCmdResult r = CmdTimeout;
    for (int attempt = 1; attempt <= 3 && r != CmdDataOk; ++attempt) {
        if (attempt > 1) {
            MyComWrite(BuildRepeatFrame(), "REPEAT 2 ");
            WaitForAck(2000);
        }
        r = ReadAnswer(answer, 2000);
    }
    if (r == CmdDataOk) return true;
    if (r == CmdCsError) {
        MyComWrite(BuildCmdFrame('J', adr), "DBG8001 cmdCancel Exit after CS Error");
        ShowComError(CmdCsError, "Reading texts");
    } else {
        MyComWrite(BuildCmdFrame('J', adr), "DBG8002 cmdCancel Exit after other error");
        ShowComError(r, "Reading texts");
    }
    return false;
}

// The ACK may take 2000 ms and the answer 4000 ms. An answer of 4 bytes or fewer has no data byte
// and counts as a flash error. A '1' in data byte 0 (index 3) adds INF9004.
bool DeviceLink::WaitForFlashOK(const std::string& myText, int devAdr) {
    const TCmdResult ack = WaitForAck(2000);
    if (ack != CmdAck) {
        ShowComError(ack, myText);
        return false;
    }
    Bytes answer;
    if (ReadAnswerRepeated(answer, 4000) != CmdDataOk) {
        // The device took the frame; whether it stored it, only a read can tell.
        ShowLinkError(Fmt(kErr9132, ctx_.lang, ctx_.TargetDevAdr.load(), myText));
        return false;
    }
    if (answer.size() <= 4) {
        ShowComError(CmdFlashError, myText);
        return false;
    }
    SendAck();
    if (answer[3] == '1') PostLine("I " + Fmt(kInf9004, ctx_.lang, devAdr, myText));
    return true;
}

// Results without a case here (CmdAck, CmdError, CmdDataOk, CmdNoData) show nothing. The others
// become a dialog and a posted "E" line.
void DeviceLink::ShowComError(TCmdResult result, const std::string& text) {
    const Lang l = ctx_.lang;
    const int adr = ctx_.TargetDevAdr;
    std::string msg;
    switch (result) {
        case CmdNak: msg = Fmt(kErr9121, l, adr, text); break;
        case CmdTimeout: msg = Fmt(kErr9123, l, adr, text); break;
        case CmdUnknown: msg = Fmt(kErr9122, l, adr, text); break;
        case CmdDataError: msg = Fmt(kErr9126, l, adr, text); break;
        case CmdCsError: msg = Fmt(kErr9124, l, adr, text); break;
        case CmdStrEmpty: msg = Fmt(kErr9125, l, adr, text); break;
        case CmdFlashError: msg = Fmt(kErr9127, l, adr, text); break;
        case CmdUserCancel: msg = Fmt(kErr9128, l, adr, text); break;
        case CmdNotConnected: msg = kErr9120.in(l); break;
        case CmdPortNotExist: msg = Fmt(kErr9129, l, actPortName_); break;
        default: return;  // CmdAck, CmdError, CmdDataOk, CmdNoData
    }
    ShowLinkError(msg);
}

void DeviceLink::ShowLinkError(const std::string& msg) {
    dialogs_.Error(msg);
    PostLine("E " + msg);
}

// A checksum failure returns false without a message. Otherwise the answer needs at least 8 bytes,
// with "PRO" at its first data byte; anything else posts ERR9130 and shows ERR9043.
bool DeviceLink::deviceInfoOK(const Bytes& answer) {
    static constexpr std::string_view kPro = "PRO";
    constexpr std::size_t kDataAt = 3;
    if (!CheckFrameChecksum(answer)) return false;
    if (answer.size() >= kDataAt + kPro.size() + 2 && std::equal(kPro.begin(), kPro.end(), answer.begin() + kDataAt))
        return true;
    PostLine(std::string("E ") + kErr9130.in(ctx_.lang));
    dialogs_.Error(kErr9043.in(ctx_.lang));
    return false;
}

// The first send always goes out, and the user's cancel is checked only before re-sends.
// repeatCount counts re-sends, so an ACK on the third send gives 2. The loop stops at the first
// ACK.
DeviceLink::Exchange DeviceLink::SendUntilAcked(const Bytes& frame, const std::string& label, int ackTimeoutMs,
                                                int sends) {
    Exchange ex;
    for (int i = 0; i < sends; ++i) {
        if (i > 0 && ctx_.UserCancel()) break;  // the user stopped waiting: no more re-sends
        if (i > 0) ++ex.repeatCount;
        MyComWrite(frame, label);
        ex.result = WaitForAck(ackTimeoutMs);
        if (ex.result == CmdAck) break;
    }
    ex.acked = ex.result == CmdAck;
    return ex;
}

DeviceLink::Exchange DeviceLink::RequestExchange(const Bytes& frame, const std::string& label, int ackTimeoutMs,
                                                 int sends, int answerTimeoutMs) {
    Exchange ex = SendUntilAcked(frame, label, ackTimeoutMs, sends);
    if (!ex.acked) return ex;
    // No answer is read without an ACK, and the ACK back goes out only for an answer that arrived
    // whole.
    ex.result = ReadAnswerRepeated(ex.answer, answerTimeoutMs);
    if (ex.result == CmdDataOk) SendAck();
    return ex;
}

void DeviceLink::ReportRepeats(const std::string& name, int repeatCount) {
    // Only a non-zero count is posted as WRN9020, but the log line is written every time.
    if (repeatCount != 0) PostLine("W " + Fmt(kWrn9020, ctx_.lang, name, repeatCount));
    MyLog("INF8009 " + name + " RepeatCount " + std::to_string(repeatCount) + " ");
}

void DeviceLink::clearQuelix(const std::string& myInformation) {
    // Sends 'J' to address 0 only while the state is tPrtConnected, so a device that was never
    // connected is not addressed.
    if (actPortState_ != tPrtConnected) return;
    ComOpenQuelix();
    MyComWrite(BuildCmdFrame('J', 0), "COM1006 ClearQuelix " + myInformation);
    if (WaitForAck(500) == CmdAck) MyLog("==> COM4040 Quelix Cleared");
}

// ---------------------------------------------------------------- streams

bool DeviceLink::AskSpeedFallback() {
    // Yes abandons the start; No goes on at 19200.
    const std::string q = Fmt(kWrn9077, ctx_.lang, actPortName_, MaxFlashSpeed);
    return dialogs_.Show(DialogKind::YesNo, q) == DialogAnswer::Yes;
}

// Opens the port, sets the device back to its default speed and then asks for MaxFlashSpeed before
// sending 'I' with the option byte. Starting counts only when 'I' is acknowledged within 500 ms.
bool DeviceLink::TraceStart(std::uint8_t cOption) {
    if (!ComOpenQuelix()) return false;
    deviceDefaultBaudrate();
    Pause(100);
    // ChangeBaudRate fails only when the port cannot run the speed, so only then is the user
    // asked. A device that did not confirm the speed goes on at the old speed without a question.
    if (!ChangeBaudRate(MaxFlashSpeed) && AskSpeedFallback()) return false;
    Pause(100);
    MyComWrite(BuildCmdFrameByte('I', cOption, 0), "DBG4050 Cmd TRACE Start ");
    if (WaitForAck(500) != CmdAck) return false;
    MyLog("==> COM4012 TRACE started ");
    return true;
}

// The ACK to 'i' is only logged. The port is closed and set back to kBaudCommand in every case.
void DeviceLink::TraceStop() {
    if (port_->IsOpen()) {
        ResetRing();
        MyComWrite(BuildCmdFrame('i', 0), "DBG4052 Cmd TRACE Stopp ");
        Pause(101);
        if (WaitForAck(500) == CmdAck) MyLog("==> COM4014 TRACE stopped ");
    }
    CloseAndResetSpeed();
}

// The eight option bytes travel as the data of one 'F' frame. The speed change and the user's
// fallback question come only with isFastSpeed.
bool DeviceLink::DebugStart(bool isFastSpeed, const std::array<std::uint8_t, 8>& cOptions) {
    if (!ComOpenQuelix()) return false;
    deviceDefaultBaudrate();
    if (isFastSpeed) {
        Pause(100);
        if (!ChangeBaudRate(MaxFlashSpeed) && AskSpeedFallback()) return false;
        Pause(100);
    }
    MyComWrite(qx::BuildFrame('F', 0, cOptions.data(), cOptions.size()), "DBG4060 Cmd DEBUG Start ");
    if (WaitForAck(500) != CmdAck) return false;
    MyLog("==> COM4018 DEBUG started ");
    return true;
}

// Sends on the port as it stands: no open and no speed change, with the single option byte in a
// one-byte 'F' frame.
bool DeviceLink::DebugStartOld(bool, std::uint8_t cOption) {
    MyComWrite(BuildCmdFrameByte('F', cOption, 0), "DBG4061 DebugStartOld Start ");
    if (WaitForAck(500) != CmdAck) return false;
    MyLog("==> COM4020 DEBUG Old started ");
    return true;
}

void DeviceLink::DebugStop() {
    if (port_->IsOpen()) {
        ResetRing();
        MyComWrite(BuildCmdFrame('f', 0), "DBG4062 Cmd DEBUG Stopp ");
        if (WaitForAck(500) == CmdAck) MyLog("==> COM4019 DEBUG stopped ");
        Pause(11);
    }
    CloseAndResetSpeed();
}

// Only the port switches to 115200; no speed command goes to the device.
bool DeviceLink::ReadDeviceIdStart() {
    if (!ComOpenQuelix()) return false;
    port_->SetBaudRate(115200);
    return true;
}

// Drops the buffered bytes, waits briefly, then closes the port and sets it back to kBaudCommand.
void DeviceLink::ReadDeviceIdStopp() {
    ResetRing();
    MyLog("==> COM4020 Read Device stopped ");
    Pause(11);
    CloseAndResetSpeed();
}

}  // namespace qx
