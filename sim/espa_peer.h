#pragma once
// The device side of an ESPA output: the Quelix device calling the paging system (select, data
// block, EOT, with bounded repetition after NAK or silence), or handing SMS to a modem on the same
// line. A pure state machine: bytes in, bytes out, time from the clock seam.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "espa_peer_script.h"
#include "model/language.h"
#include "seams/clock.h"

namespace qx::sim {

class EspaPeer {
public:
    struct Options {
        // How long to wait for the monitor's start frame before starting anyway; 0 starts at once.
        int startWaitMs = 0;
        // After the start frame the monitor reopens the port (and discards what came meanwhile).
        int settleMs = 1500;
        int timeoutMs = 2000;
        int retries = 3;
    };

    EspaPeer(const Clock& clock, std::vector<EspaPeerStep> steps, Options options, Lang lang);

    void OnReceive(std::string_view bytes);
    // Moves on by the clock: timeouts, waits, the next step.
    void Poll();
    // Bytes to be written to the line now.
    std::string TakeOutput();
    // What happened, one line each, for people (UTF-8; the SIM PIN masked).
    std::vector<std::string> TakeNotes();

    bool Done() const { return phase_ == Phase::Done; }
    int Failures() const { return failures_; }
    int Delivered() const { return delivered_; }
    // The partner sent CAN (the monitor stopped).
    bool PartnerStopped() const { return partnerStopped_; }
    // Milliseconds until Poll() has something to do by time; -1 when only bytes can move things.
    int MsToNextDeadline() const;

    // The frame the monitor sends before it starts listening.
    static constexpr std::string_view kStartFrame{"\x02\x03T\x03T", 5};

private:
    enum class Phase { WaitStart, Settle, Next, Select, Block, Poll, Wait, Modem, Done };
    struct ModemCommand {
        std::string send;     // without CR for the SMS text (ends with Ctrl-Z)
        bool prompt = false;  // "> " awaited instead of "OK"
        bool pinQuery = false;
        bool secret = false;
    };

    void Begin();
    void BeginStep(const EspaPeerStep& s);
    void EspaByte(char c);
    void ModemBytes(std::string_view bytes);
    void ModemLine(std::string_view line);
    void SendModem();
    void ModemCommandDone();
    void Timeout();
    void Retry();
    void Send(std::string bytes, bool secret = false);
    void SendBlock();
    void StepDone();
    template <typename... Args>
    void StepFailed(const Text& text, const Args&... args);
    void Note(std::string line);
    void FlushRx();
    std::string Masked(std::string text) const;
    void Arm(int ms);
    std::string StepName() const;

    const Clock& clock_;
    std::vector<EspaPeerStep> steps_;
    Options opt_;
    Lang lang_;

    Phase phase_ = Phase::Next;
    std::size_t index_ = 0;  // next step
    const EspaPeerStep* step_ = nullptr;
    std::int64_t deadline_ = -1;
    int attempts_ = 0;
    std::string lastProblem_;  // "NAK" or "EOT"; empty for silence
    std::string startWindow_;

    std::string block_;
    int corruptLeft_ = 0;

    std::string pin_;
    bool modemReady_ = false;
    bool simPinAsked_ = false;
    std::deque<ModemCommand> modem_;
    std::string echo_;  // what the modem still has to echo
    std::string rx_;    // modem answer after the echo

    std::string out_;
    std::vector<std::string> notes_;
    std::string rxNote_;
    int failures_ = 0;
    int delivered_ = 0;
    bool partnerStopped_ = false;
};

// A data block: SOH, header, STX, records (identifier, US, data; RS between), ETX, BCC.
std::string EspaBlock(char header, const std::vector<std::pair<char, std::string>>& records);

}  // namespace qx::sim
