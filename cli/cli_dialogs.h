#pragma once
// Messages go to stderr in plain words (cli_errors); questions are answered by --yes / --no, else asked
// on the terminal; without a terminal nobody can answer, so nothing is done and the run ends with exit 2.
#include <atomic>

#include "cli_context.h"
#include "seams/user_dialogs.h"

namespace qx::cli {

class CliDialogs : public UserDialogs {
public:
    explicit CliDialogs(CliContext& ctx) : ctx_(ctx) {}
    DialogAnswer Show(DialogKind kind, const std::string& text) override;
    int shownErrors() const { return errors_; }
    int shownWarnings() const { return warnings_; }
    // A question was answered No (by --no or on the terminal).
    bool declined() const { return declined_; }
    // The device the link addresses, for the plain messages; for target 0 (whatever device is on the
    // cable) the address that device gave once it is known.
    void WatchAddress(const std::atomic<int>* target, const std::atomic<int>* connected) {
        address_ = target;
        connected_ = connected;
    }
    int Address() const;

private:
    DialogAnswer Answer(DialogKind kind);

    CliContext& ctx_;
    const std::atomic<int>* address_ = nullptr;
    const std::atomic<int>* connected_ = nullptr;
    int errors_ = 0;
    int warnings_ = 0;
    bool declined_ = false;
};

// "\r\n" of the message tables as plain line ends.
std::string TerminalText(std::string text);

// Asks before an action on the device; false (with INF9284 and exit code 1, or the refusal without a
// terminal) when it is not to be done.
bool Confirm(CliContext& ctx, const std::string& question);

// What a command does to a device: asked before (Confirm), reported in one line after.
enum class DeviceAct { Write, WriteBus, Restart, ClearMessages, Firmware };
// `what`: the block, the texts, the file; `address` 0 is the device on the cable (for ClearMessages: every
// device of the bus).
bool ConfirmDeviceAct(CliContext& ctx, DeviceAct act, const std::string& what, int address);
void ReportDeviceAct(CliContext& ctx, DeviceAct act, const std::string& what, int address);

// For a file the user named: true when it does not exist or the user lets it be overwritten
// (`question` holds %s for the path); otherwise says that nothing was written and sets exit code 1.
bool MayOverwriteFile(CliContext& ctx, const std::string& path, const Text& question);

}  // namespace qx::cli
