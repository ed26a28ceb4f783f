/*
 * Plays the device end of an ESPA line as a state machine driven by a script of steps. Poll
 * handles due timeouts and starts the next steps; OnReceive routes received bytes either to the
 * ESPA handshake or to the modem dialogue, depending on phase_. The caller drains the bytes to
 * write with TakeOutput and the human-readable notes with TakeNotes. Only one step is active at a
 * time: phase_ says which reply is awaited and deadline_ when silence counts, so waiting phases
 * arm the deadline and finishing a step clears it. A failed exchange is repeated up to
 * opt_.retries times before it counts as a failure.
 */
#include "espa_peer.h"

#include "model/codepage.h"
#include "monitor/espa_line.h"

namespace qx::sim {

namespace {

constexpr char kSOH = 0x01, kSTX = 0x02, kETX = 0x03, kEOT = 0x04, kACK = 0x06, kNAK = 0x15, kCAN = 0x18,
               kSUB = 0x1A, kRS = 0x1E, kUS = 0x1F;
// The device (address 1) takes the line and selects the paging system (address 2).
constexpr std::string_view kSelect{"\x04" "1\x05" "2\x05", 5};
// Asks the paging system whether it has something to send.
constexpr std::string_view kPollSeq{"\x04" "2\x05", 3};
// Caps rx_ while a modem answer is collected; ModemBytes drops the older half once this size is
// reached.
constexpr std::size_t kModemAnswerMax = 1024;
// Caps startWindow_ while waiting for kStartFrame; beyond it only the newest kStartFrame.size()
// bytes are kept.
constexpr std::size_t kStartWindowMax = 64;
// An RX note without any kNoteEnds byte is still flushed at this length, so one note never grows
// without bound.
constexpr std::size_t kRxNoteMax = 120;
constexpr std::string_view kNoteEnds{"\n\x04\x06\x15\x18>", 6};

constexpr Text kInfDone{"INF9191 Zeile %d: %s erledigt", "INF9191 Line %d: %s done"};
constexpr Text kErrGaveUp{
    "ERR9192 Zeile %d: %s nach %d Versuchen nicht quittiert (zuletzt: %s). Prüfen, ob der Monitor an der "
    "Schnittstelle hört und die Parameter stimmen.",
    "ERR9192 Line %d: %s not acknowledged after %d attempts (last: %s). Check that the monitor listens on the "
    "port with matching parameters."};
constexpr Text kNoAnswer{"keine Antwort", "no answer"};
constexpr Text kErrModem{"ERR9193 Zeile %d: das Modem antwortet ERROR auf %s. Befehl und SIM prüfen.",
                         "ERR9193 Line %d: the modem answers ERROR to %s. Check the command and the SIM."};
constexpr Text kErrNoPin{
    "ERR9194 Zeile %d: das Modem fragt nach der SIM-PIN, das Skript nennt keine. Eine Zeile pin NNNN davor setzen.",
    "ERR9194 Line %d: the modem asks for the SIM PIN but the script gives none. Add a line pin NNNN before it."};
constexpr Text kErrStopped{
    "ERR9195 Zeile %d: die Gegenstelle hat die Leitung beendet (CAN); %d Schritte nicht ausgeführt. Monitor neu "
    "starten und das Skript wiederholen.",
    "ERR9195 Line %d: the partner ended the line (CAN); %d steps not run. Restart the monitor and run the script "
    "again."};
constexpr Text kWrnNoStart{"WRN9196 Kein Startrahmen des Monitors nach %d ms; Skript beginnt trotzdem.",
                           "WRN9196 No start frame of the monitor after %d ms; the script starts anyway."};
constexpr Text kInfFinished{"INF9197 Skript beendet: %d zugestellt, %d fehlgeschlagen",
                            "INF9197 Script finished: %d delivered, %d failed"};

std::string LineText(std::string_view bytes) { return Cp1252ToUtf8(EspaDataText(bytes)); }

// Strips spaces only, not tabs or CR; CR and LF are already cut off by ModemBytes when it splits
// lines.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

// Example: header '1' and records {('1',"123")} give SOH '1' STX '1' US '1' '2' '3' ETX BCC, which
// is 10 bytes; with several records RS goes between them and none after the last.
std::string EspaBlock(char header, const std::vector<std::pair<char, std::string>>& records) {
    std::string b{kSOH, header, kSTX};
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i) b += kRS;
        b += records[i].first;
        b += kUS;
        b += records[i].second;
    }
    b += kETX;
    // A zero byte holds the BCC position, so EspaBcc is given the complete frame and its result
    // overwrites that byte.
    b += '\0';
    b.back() = static_cast<char>(EspaBcc(b));
    return b;
}

// With startWaitMs 0, phase_ stays Next and the first Poll starts the script at once; otherwise
// the peer waits in WaitStart until kStartFrame arrives or the deadline passes.
EspaPeer::EspaPeer(const Clock& clock, std::vector<EspaPeerStep> steps, Options options, Lang lang)
    : clock_(clock), steps_(std::move(steps)), opt_(options), lang_(lang) {
    if (opt_.startWaitMs > 0) {
        phase_ = Phase::WaitStart;
        Arm(opt_.startWaitMs);
    }
}

void EspaPeer::Arm(int ms) { deadline_ = clock_.NowMs() + ms; }

// Returns 0 in Next because Poll can start a step immediately. An overdue deadline also gives 0,
// never a negative value.
int EspaPeer::MsToNextDeadline() const {
    if (phase_ == Phase::Next) return 0;
    if (deadline_ < 0) return -1;
    const std::int64_t left = deadline_ - clock_.NowMs();
    return left < 0 ? 0 : static_cast<int>(left);
}

std::string EspaPeer::TakeOutput() { return std::exchange(out_, {}); }
std::vector<std::string> EspaPeer::TakeNotes() {
    // Once the script is done no later Note call will flush, so received bytes still pending in
    // rxNote_ are emitted here.
    if (phase_ == Phase::Done) FlushRx();
    return std::exchange(notes_, {});
}

// Flushing first keeps the notes in time order: bytes that came in before this event appear above
// it.
void EspaPeer::Note(std::string line) {
    FlushRx();
    notes_.push_back(Masked(std::move(line)));
}

void EspaPeer::FlushRx() {
    if (rxNote_.empty()) return;
    std::string text = "RX: " + LineText(rxNote_);
    rxNote_.clear();
    notes_.push_back(Masked(std::move(text)));
}

// The search resumes 4 characters past each replacement, so the inserted "****" is never searched
// again.
std::string EspaPeer::Masked(std::string text) const {
    if (pin_.empty()) return text;
    for (std::size_t at = text.find(pin_); at != std::string::npos; at = text.find(pin_, at + 4))
        text.replace(at, pin_.size(), "****");
    return text;
}

// The note is made before the bytes are queued. A secret command such as AT+CPIN=… shows only
// "****".
void EspaPeer::Send(std::string bytes, bool secret) {
    Note("TX: " + (secret ? std::string("****") : LineText(bytes)));
    out_ += bytes;
}

std::string EspaPeer::StepName() const {
    if (!step_) return {};
    switch (step_->kind) {
        // Header '1' is what the script command call produces, so those blocks are named after it.
        case EspaPeerStep::Kind::Block: return step_->header == '1' ? "call" : "block";
        case EspaPeerStep::Kind::Poll: return "poll";
        case EspaPeerStep::Kind::Modem: return "modem";
        case EspaPeerStep::Kind::GsmSms: return "gsm-sms";
        default: return {};
    }
}

void EspaPeer::Poll() {
    // deadline_ is cleared before Timeout runs, so Retry or a new step can arm a fresh one.
    if (deadline_ >= 0 && clock_.NowMs() >= deadline_) {
        deadline_ = -1;
        Timeout();
    }
    // Steps that finish inside BeginStep (settings, pin, raw) leave phase_ at Next, so several of
    // them run in a single Poll until a step that waits is reached.
    while (phase_ == Phase::Next) {
        if (index_ >= steps_.size()) {
            phase_ = Phase::Done;
            Note(Fmt(kInfFinished, lang_, delivered_, failures_));
            return;
        }
        BeginStep(steps_[index_++]);
    }
}

void EspaPeer::BeginStep(const EspaPeerStep& s) {
    using Kind = EspaPeerStep::Kind;
    step_ = &s;
    // Each step starts with one attempt used. Retry compares this count with opt_.retries.
    attempts_ = 1;
    switch (s.kind) {
        // Settings steps change opt_ or the corrupt count for every later step, not just the next
        // one.
        case Kind::Timeout: opt_.timeoutMs = s.value; return StepDone();
        case Kind::Retries: opt_.retries = s.value; return StepDone();
        case Kind::CorruptBcc: corruptLeft_ = s.value; return StepDone();
        case Kind::Pin: pin_ = s.bytes; return StepDone();
        case Kind::Raw: Send(s.bytes); return StepDone();
        case Kind::Wait:
            phase_ = Phase::Wait;
            return Arm(s.value);
        case Kind::Poll:
            phase_ = Phase::Poll;
            Send(std::string(kPollSeq));
            return Arm(opt_.timeoutMs);
        // The block is built once here; the select goes out first and SendBlock only runs after
        // the partner ACKs it.
        case Kind::Block:
            block_ = EspaBlock(s.header, s.records);
            phase_ = Phase::Select;
            Send(std::string(kSelect));
            return Arm(opt_.timeoutMs);
        case Kind::Modem:
            modem_ = {ModemCommand{s.bytes + "\r"}};
            phase_ = Phase::Modem;
            return SendModem();
        // The AT, PIN query and text-mode commands are sent only until one gsm-sms step has
        // succeeded; after that modemReady_ skips them.
        case Kind::GsmSms:
            modem_.clear();
            if (!modemReady_) {
                modem_.push_back({"AT\r"});
                modem_.push_back({"AT+CPIN?\r", false, true});
                modem_.push_back({"AT+CMGF=1\r"});
            }
            // The CMGS command is finished by the modem's '>' prompt, not by OK. The SMS text then
            // goes out ending with Ctrl-Z.
            modem_.push_back({"AT+CMGS=\"" + s.bytes + "\"\r", true});
            modem_.push_back({s.text + kSUB});
            phase_ = Phase::Modem;
            return SendModem();
    }
}

// Only exchanges with the partner count as delivered; wait, raw and settings steps finish without
// a count or a note.
void EspaPeer::StepDone() {
    using Kind = EspaPeerStep::Kind;
    if (step_ && (step_->kind == Kind::Block || step_->kind == Kind::Poll || step_->kind == Kind::Modem ||
                  step_->kind == Kind::GsmSms)) {
        ++delivered_;
        Note(Fmt(kInfDone, lang_, step_->line, StepName()));
    }
    phase_ = Phase::Next;
    deadline_ = -1;
}

template <typename... Args>
void EspaPeer::StepFailed(const Text& text, const Args&... args) {
    // Taken before phase_ is reset, because afterwards the phase that failed is no longer known.
    const bool espa = phase_ == Phase::Select || phase_ == Phase::Block || phase_ == Phase::Poll;
    Note(Fmt(text, lang_, args...));
    ++failures_;
    phase_ = Phase::Next;
    deadline_ = -1;
    // Modem failures send no EOT, since the ESPA line was never selected in that phase.
    if (espa) Send(std::string(1, kEOT));  // the device gives the line back
}

void EspaPeer::SendBlock() {
    std::string b = block_;
    // The counter covers sends, retries included. After corrupt-bcc 1, the first block goes out
    // with a flipped BCC and a repetition after the partner's NAK carries the correct one.
    if (corruptLeft_ > 0) {
        --corruptLeft_;
        b.back() = static_cast<char>(b.back() ^ 0x80);  // never a control code, so the line shows it as the BCC
    }
    Send(std::move(b));
    Arm(opt_.timeoutMs);
}

// With retries 3, attempts run 1 to 4. A fifth trigger finds 4 > 3 and gives up, reporting 4
// attempts.
void EspaPeer::Retry() {
    if (attempts_ > opt_.retries) {
        const std::string last = lastProblem_.empty() ? kNoAnswer.in(lang_) : lastProblem_;
        return StepFailed(kErrGaveUp, step_->line, StepName(), attempts_, last);
    }
    ++attempts_;
    switch (phase_) {
        // A repeated select resends only the select. In Block only the block is resent, because
        // the select was already acknowledged.
        case Phase::Select: Send(std::string(kSelect)); return Arm(opt_.timeoutMs);
        case Phase::Block: return SendBlock();
        case Phase::Poll: Send(std::string(kPollSeq)); return Arm(opt_.timeoutMs);
        case Phase::Modem: return SendModem();
        default: return;
    }
}

void EspaPeer::Timeout() {
    switch (phase_) {
        case Phase::WaitStart:
            Note(Fmt(kWrnNoStart, lang_, opt_.startWaitMs));
            phase_ = Phase::Next;
            return;
        // Settle only gives the monitor time to reopen its port; its expiry starts the script.
        case Phase::Settle: phase_ = Phase::Next; return;
        case Phase::Wait: return StepDone();
        case Phase::Select:
        case Phase::Block:
        case Phase::Poll:
        case Phase::Modem:
            // An empty lastProblem_ marks silence, which the give-up note shows as kNoAnswer.
            lastProblem_.clear();
            return Retry();
        default: return;
    }
}

void EspaPeer::OnReceive(std::string_view bytes) {
    if (bytes.empty()) return;
    // Received bytes are shown a line or an answer at a time, not as the port happens to cut them.
    rxNote_ += bytes;
    if (rxNote_.find_first_of(kNoteEnds) != std::string::npos || rxNote_.size() >= kRxNoteMax) FlushRx();
    // While waiting for the start frame, bytes are only searched for kStartFrame; CAN is not acted
    // on in this phase.
    if (phase_ == Phase::WaitStart) {
        startWindow_ += bytes;
        if (startWindow_.find(kStartFrame) != std::string::npos) {
            phase_ = Phase::Settle;
            Arm(opt_.settleMs);
        }
        // The tail that is kept lets a start frame split across two reads still be found.
        if (startWindow_.size() > kStartWindowMax) startWindow_.erase(0, startWindow_.size() - kStartFrame.size());
        return;
    }
    // partnerStopped_ stays set. After Done it still reaches the caller through PartnerStopped,
    // but without a note.
    if (bytes.find(kCAN) != std::string_view::npos) partnerStopped_ = true;
    if (partnerStopped_ && phase_ != Phase::Done) {
        const int line = step_ ? step_->line : 0;
        // Example: 5 steps, index_ 3 and phase Block give 5 - 3 + 1 = 3, because the step in
        // progress is counted too.
        const int notRun = static_cast<int>(steps_.size() - index_) + (phase_ == Phase::Next ? 0 : 1);
        Note(Fmt(kErrStopped, lang_, line, notRun));
        ++failures_;
        Note(Fmt(kInfFinished, lang_, delivered_, failures_));
        phase_ = Phase::Done;
        deadline_ = -1;
        return;
    }
    if (phase_ == Phase::Modem) return ModemBytes(bytes);
    for (char c : bytes) EspaByte(c);
}

// In Select and Block, bytes other than ACK, NAK and EOT are ignored and the deadline keeps
// running. In Poll, anything but EOT is ignored, including NAK.
void EspaPeer::EspaByte(char c) {
    const bool refusal = c == kNAK || c == kEOT;
    switch (phase_) {
        case Phase::Select:
            if (c == kACK) {
                phase_ = Phase::Block;
                // The data block gets its own repetition budget, separate from the select's.
                attempts_ = 1;
                return SendBlock();
            }
            break;
        case Phase::Block:
            if (c == kACK) {
                Send(std::string(1, kEOT));
                return StepDone();
            }
            break;
        case Phase::Poll:
            if (c == kEOT) return StepDone();
            return;
        default: return;
    }
    if (refusal) {
        lastProblem_ = c == kNAK ? "NAK" : "EOT";
        Retry();
    }
}

// The command is expected back as echo, so echo_ is reloaded and the old answer in rx_ is
// discarded.
void EspaPeer::SendModem() {
    const ModemCommand& cmd = modem_.front();
    echo_ = cmd.send;
    rx_.clear();
    Send(cmd.send, cmd.secret);
    Arm(opt_.timeoutMs);
}

void EspaPeer::ModemBytes(std::string_view bytes) {
    for (char c : bytes) {
        // Echoed bytes are consumed while they match in order. The first mismatch stops echo
        // matching for this command.
        if (!echo_.empty() && c == echo_.front()) {
            echo_.erase(0, 1);
            continue;
        }
        echo_.clear();
        if (rx_.size() >= kModemAnswerMax) rx_.erase(0, kModemAnswerMax / 2);
        rx_ += c;
    }
    while (phase_ == Phase::Modem) {
        // For a prompt command, a '>' anywhere in the collected answer completes it, even without
        // a line end.
        if (modem_.front().prompt && rx_.find('>') != std::string::npos) return ModemCommandDone();
        const std::size_t end = rx_.find_first_of("\r\n");
        if (end == std::string::npos) return;
        // A CR LF pair yields an empty line after the CR; ModemLine ignores it.
        const std::string line(Trimmed(std::string_view(rx_).substr(0, end)));
        rx_.erase(0, end + 1);
        ModemLine(line);
    }
}

void EspaPeer::ModemLine(std::string_view line) {
    const ModemCommand& cmd = modem_.front();
    if (cmd.pinQuery && line.find("+CPIN: SIM PIN") != std::string_view::npos) simPinAsked_ = true;
    // Any line containing ERROR ends the whole step as a failure.
    if (line.find("ERROR") != std::string_view::npos) {
        const std::string shown = cmd.secret ? std::string("AT+CPIN=****") : LineText(cmd.send);
        return StepFailed(kErrModem, step_->line, shown);
    }
    // A prompt command ignores OK and waits for '>'; the SMS text, which is not a prompt command,
    // is finished by OK.
    if (line == "OK" && !cmd.prompt) ModemCommandDone();
}

void EspaPeer::ModemCommandDone() {
    // Copied, because pop_front destroys the element the reference points to.
    const ModemCommand done = modem_.front();
    modem_.pop_front();
    if (done.pinQuery && simPinAsked_) {
        simPinAsked_ = false;
        if (pin_.empty()) return StepFailed(kErrNoPin, step_->line);
        // Put at the front so the PIN entry runs before the remaining text-mode command and the
        // SMS. It is marked secret, so the note masks it.
        modem_.push_front({"AT+CPIN=" + pin_ + "\r", false, false, true});
    }
    if (modem_.empty()) {
        // Only a completed gsm-sms step sets modemReady_; a plain modem step leaves it unchanged.
        if (step_->kind == EspaPeerStep::Kind::GsmSms) modemReady_ = true;
        return StepDone();
    }
    // Each command in the queue gets its own repetition budget.
    attempts_ = 1;
    SendModem();
}

}  // namespace qx::sim
