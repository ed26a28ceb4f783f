#pragma once
// The steps every block, clock and log transfer is made of, on top of the link's primitives:
// request exchanges that leave the acknowledge to the caller, block-write frames with their
// secrets masked in the transfer log, and the exception guard of an operation.
#include <functional>
#include <optional>
#include <string>

#include "link/blocks/block_frames.h"
#include "link/blocks/block_result.h"
#include "link/device_link.h"
#include "model/language.h"
#include "seams/clock.h"
#include "seams/posting.h"
#include "seams/progress.h"
#include "seams/user_dialogs.h"

namespace qx {

// What a transfer needs beside the link: the same objects the link was built with.
struct TransferEnv {
    DeviceLink& link;
    LinkContext& ctx;
    PostQueue& post;
    UserDialogs& dialogs;
    const Clock& clock;
};

class TransferSteps {
public:
    explicit TransferSteps(TransferEnv env) : env_(env) {}

    Lang lang() const { return env_.ctx.lang; }
    DeviceLink& link() { return env_.link; }
    LinkContext& ctx() { return env_.ctx; }
    UserDialogs& dialogs() { return env_.dialogs; }
    const Clock& clock() const { return env_.clock; }

    // "I ", "W ", "E " + text as a log line for the main window.
    void Post(char kind, const std::string& text) { env_.post.PostLogLine(std::string(1, kind) + " " + text); }
    void ShowError(const std::string& text);  // dialog and "E " line

    static void Label(Progress* p, const std::string& text) { if (p) p->SetLabel(text); }
    static void Range(Progress* p, int max) { if (p) p->SetRange(max); }
    static void Position(Progress* p, int pos) { if (p) p->SetPosition(pos); }

    using Exchange = DeviceLink::Exchange;  // answer: LEN through CS
    // Sends `frame` up to `sends` times until ACK, then reads the answer (a bad or missing one is
    // asked for again with repeat requests); the answer is not acknowledged here.
    Exchange Request(const Bytes& frame, const std::string& label, int ackTimeoutMs, int sends = 4,
                     int answerTimeoutMs = 4000);

    // One block-write frame; the log shows `logged` (the payload with its secrets masked).
    void WriteFrame(const Bytes& frame, const Bytes& logged, const std::string& label);
    // The end frame 02 03 letter 03 letter, without waiting for an answer.
    void WriteEndFrame(std::uint8_t letter, const std::string& label);
    // 'J' to address 0 after the user's Cancel (the port state may not allow clearQuelix).
    void SendCancelEnd(const std::string& name);
    // The user pressed Cancel: the WRN line is posted and true returned.
    bool Cancelled(int devAdr, const std::string& name);

    // Runs `body`; an exception is logged as "==> code op Exception text" and shown as
    // "code op aborted\r\nError text". The result is false then.
    bool Guarded(const char* code, const Text& op, const std::function<bool()>& body);

private:
    TransferEnv env_;
};

}  // namespace qx
