#pragma once
// Messages go to stderr; questions are answered by --yes / --no, else asked on the terminal, else No.
#include "cli_context.h"
#include "seams/user_dialogs.h"

namespace qx::cli {

class CliDialogs : public UserDialogs {
public:
    explicit CliDialogs(const CliContext& ctx) : ctx_(ctx) {}
    DialogAnswer Show(DialogKind kind, const std::string& text) override;
    int shownErrors() const { return errors_; }

private:
    const CliContext& ctx_;
    int errors_ = 0;
};

// "\r\n" of the message tables as plain line ends.
std::string TerminalText(std::string text);

// For a file the user named: true when it does not exist or the user lets it be overwritten
// (`question` holds %s for the path); otherwise says that nothing was written and sets exit code 1.
bool MayOverwriteFile(CliContext& ctx, const std::string& path, const Text& question);

}  // namespace qx::cli
