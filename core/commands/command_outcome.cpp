/*
 * Gathers the errors and warnings one device command meets and turns them into a CommandOutcome.
 * Note and NoteLine add messages under one mutex from any thread. Take hands them over with the
 * classified kind and the declined flag, and leaves the recorder empty for the next command.
 */
#include "commands/command_outcome.h"

#include <algorithm>
#include <utility>

#include "model/message_code.h"

namespace qx {

OutcomeKind ClassifyOutcome(bool ok, bool cancelled, const std::vector<OutcomeMessage>& messages) {
    // Cancel outranks failure, so a cancelled command that also failed is Cancelled.
    if (cancelled) return OutcomeKind::Cancelled;
    if (!ok) return OutcomeKind::Failed;
    return messages.empty() ? OutcomeKind::Done : OutcomeKind::DoneWithWarnings;
}

void OutcomeRecorder::Note(DialogKind level, const std::string& text) {
    // Questions and information never reach the outcome.
    if (level != DialogKind::Error && level != DialogKind::Warning) return;
    OutcomeMessage m{std::string(MessageCode(text)), level, text};
    std::lock_guard lock(mu_);
    const auto same = [&](const OutcomeMessage& o) { return o.text == m.text; };
    if (std::none_of(messages_.begin(), messages_.end(), same)) messages_.push_back(std::move(m));
}

void OutcomeRecorder::NoteLine(const std::string& line) {
    // The log's kind letter, if there is one, stands in front of the code.
    const bool lettered = line.size() > 2 && line[1] == ' ' && KindOfCode(MessageCode(line)) == MsgKind::None;
    const std::string text = lettered ? line.substr(2) : line;
    switch (KindOfMessage(text)) {
        case MsgKind::Error: Note(DialogKind::Error, text); break;
        case MsgKind::Warning: Note(DialogKind::Warning, text); break;
        default: break;
    }
}

void OutcomeRecorder::NoteDeclined() {
    std::lock_guard lock(mu_);
    declined_ = true;
}

CommandOutcome OutcomeRecorder::Take(bool ok, bool cancelled) {
    std::lock_guard lock(mu_);
    CommandOutcome out;
    out.messages = std::exchange(messages_, {});
    // A No or Cancel counts only when the command failed; a successful command with a declined
    // question is not reported as declined.
    out.declined = std::exchange(declined_, false) && !ok;
    out.kind = ClassifyOutcome(ok, cancelled, out.messages);
    return out;
}

}  // namespace qx
