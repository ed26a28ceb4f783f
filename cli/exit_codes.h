#pragma once
// The exit codes of quelix, as scripts see them.
#include "model/language.h"

namespace qx::cli {

enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,
    kExitUsage = 2,       // a wrong command line, or a question nobody can answer
    kExitWarnings = 3,    // done, with warnings shown
    kExitNoDevice = 4,    // no such port, port not usable, or no device answers
    kExitCancelled = 130  // Ctrl-C, as a shell reports a program it interrupted
};

// The footer of `quelix --help`.
inline constexpr Text kExitCodeHelp{
    "Rückgabewerte: 0 erledigt, 1 fehlgeschlagen, 2 falsche Befehlszeile oder unbeantwortbare Frage (--yes verwenden),\n"
    "               3 erledigt mit Warnungen, 4 kein Port oder kein antwortendes Gerät, 130 abgebrochen (Strg-C).",
    "Exit codes: 0 done, 1 failed, 2 usage error or unanswerable question (use --yes), 3 done with warnings,\n"
    "            4 no port or no device answering, 130 cancelled (Ctrl-C)."};

}  // namespace qx::cli
