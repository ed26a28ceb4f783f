#pragma once
// How a device command ended, as the front ends act on it: the window applies it, the command line
// turns it into its exit code. Nothing here is read back out of message texts.
#include <mutex>
#include <string>
#include <vector>

#include "seams/user_dialogs.h"

namespace qx {

enum class OutcomeKind { Done, DoneWithWarnings, Cancelled, Failed };

struct OutcomeMessage {
    std::string code;  // "ERR2014"; empty for a text without a code
    DialogKind level = DialogKind::Error;
    std::string text;
    bool operator==(const OutcomeMessage&) const = default;
};

struct CommandOutcome {
    OutcomeKind kind = OutcomeKind::Done;
    std::vector<OutcomeMessage> messages;  // errors and warnings the user met, oldest first
    // What was done when the command stopped early ("2 of 5 blocks written, ..."); empty otherwise.
    std::string summary;
    bool declined = false;  // the user answered a question No or Cancel and nothing more was done
    bool noDevice = false;  // failed because no port could be opened or no device answered
};

// The kind from what the command met: the user's Cancel wins, then a failure, then any warning.
OutcomeKind ClassifyOutcome(bool ok, bool cancelled, const std::vector<OutcomeMessage>& messages);

// Collects the messages of one command from any thread; the same text twice counts once (a log line
// and its dialog).
class OutcomeRecorder {
public:
    void Note(DialogKind level, const std::string& text);
    // A log line with its kind letter ("E ERR2018 ..."): errors and warnings are noted.
    void NoteLine(const std::string& line);
    void NoteDeclined();
    CommandOutcome Take(bool ok, bool cancelled);

private:
    std::mutex mu_;
    std::vector<OutcomeMessage> messages_;
    bool declined_ = false;
};

}  // namespace qx
