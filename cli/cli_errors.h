#pragma once
// One error layer for the command line: the core's link and device messages in plain words (same
// message code, nothing of the link's inner names), and what each kind of failure means for the exit code.
#include <string>

#include "model/language.h"

namespace qx::cli {

enum class Outcome { None, Failed, NoDevice, Cancelled };

struct PlainMessage {
    std::string text;
    Outcome outcome = Outcome::None;
};

// What the plain texts name.
struct MessageScene {
    int address = 0;
    std::string port;
    Lang lang = Lang::En;
};

// A message of the core (optionally posted with its "E " / "W " prefix): the known codes in plain
// words with what to do, any other text as it is (line ends for a terminal). Errors fail the command.
PlainMessage PlainCoreMessage(const std::string& coreText, bool isError, const MessageScene& scene);

int ExitCodeOf(Outcome o);

std::string NotOnBusText(int address, int devicesOnBus, Lang lang);
std::string CancelledText(Lang lang);
std::string CancellingText(Lang lang);
std::string NotATerminalText(Lang lang);
std::string DeclinedText(Lang lang);

}  // namespace qx::cli
