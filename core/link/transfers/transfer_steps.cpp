/*
 * Implements the shared transfer steps by handing work to the DeviceLink, the dialogs and the post
 * queue held in TransferEnv, so each transfer reports errors, cancels and exceptions in the same
 * way.
 */
#include "link/transfers/transfer_steps.h"

#include "link/frame.h"
#include "link/transfers/transfer_messages.h"

namespace qx {

using namespace transfertext;

void TransferSteps::ShowError(const std::string& text) {
    env_.dialogs.Error(text);
    Post('E', text);
}

TransferSteps::Exchange TransferSteps::Request(const Bytes& frame, const std::string& label, int ackTimeoutMs,
                                               int sends, int answerTimeoutMs) {
    Exchange ex = env_.link.SendUntilAcked(frame, label, ackTimeoutMs, sends);
    // Without an ACK the answer is not read, and the caller gets the exchange exactly as
    // SendUntilAcked returned it.
    if (!ex.acked) return ex;
    ex.result = env_.link.ReadAnswerRepeated(ex.answer, answerTimeoutMs);
    return ex;
}

void TransferSteps::WriteFrame(const Bytes& frame, const Bytes& logged, const std::string& label) {
    env_.link.SendFrame(frame, label, logged);
}

void TransferSteps::WriteEndFrame(std::uint8_t letter, const std::string& label) {
    env_.link.MyComWrite(Bytes{kStx, 0x03, letter, kEtx, letter}, label);
}

void TransferSteps::SendCancelEnd(const std::string& name) {
    // After the 'J' frame the code waits up to 500 ms for an ACK and does not check whether one
    // came.
    env_.link.MyComWrite(BuildCmdFrame('J', 0), "COM1006 cmdCancel " + name);
    env_.link.WaitForAck(500);
}

bool TransferSteps::Cancelled(int devAdr, const std::string& name) {
    // Returns false at once when no cancel is pending, so nothing is posted.
    if (!env_.ctx.UserCancel()) return false;
    Post('W', Fmt(kWrn9029, lang(), devAdr, name));
    return true;
}

bool TransferSteps::Guarded(const char* code, const Text& op, const std::function<bool()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        // Only std::exception is caught here; the log line and the dialog both name the operation
        // in the current language.
        env_.link.MyLog(std::string("==> ") + code + " " + op.in(lang()) + " Exception " + e.what());
        env_.dialogs.Error(Fmt(kAborted, lang(), code, op.in(lang()), e.what()));
        return false;
    }
}

}  // namespace qx
