#pragma once
// How the running operation wants the messages of the steps below it: shown at once, kept for the
// operation to report together, or left to the log (a bus read shows its own message for a device
// that does not answer instead of the link's). Questions always reach the user.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "seams/user_dialogs.h"

namespace qx {

enum class ErrorReport { Show, Collect, Suppress };

class ErrorPolicy : public UserDialogs {
public:
    explicit ErrorPolicy(UserDialogs& user) : user_(user) {}

    DialogAnswer Show(DialogKind kind, const std::string& text) override;

    void SetMode(ErrorReport mode) { mode_ = mode; }
    ErrorReport mode() const { return mode_; }
    // The texts kept in Collect mode since the last call, oldest first.
    std::vector<std::string> TakeCollected();
    // Back to Show with nothing kept and no witness: every job starts so.
    void Reset();
    // Hears every error and warning shown while set (on the worker's thread), so the running operation
    // can say what it met without asking the front end.
    using Witness = std::function<void(DialogKind kind, const std::string& text)>;
    void SetWitness(Witness w);

    // Sets a mode for the lifetime of the scope and restores the previous one.
    class Scope {
    public:
        Scope(ErrorPolicy& policy, ErrorReport mode) : policy_(policy), previous_(policy.mode()) {
            policy_.SetMode(mode);
        }
        ~Scope() { policy_.SetMode(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ErrorPolicy& policy_;
        ErrorReport previous_;
    };

private:
    UserDialogs& user_;
    std::atomic<ErrorReport> mode_{ErrorReport::Show};
    std::mutex mu_;
    std::vector<std::string> collected_;
    Witness witness_;
};

}  // namespace qx
