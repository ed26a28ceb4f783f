#pragma once
// Messages and questions the core shows to the user. Front ends decide how.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace qx {

// A message whose details (field names for service staff, long lists) a window shows folded away
// ("Details..."); a terminal shows them below the message. The details follow a group separator.
inline constexpr char kDetailsMark = '\x1d';
std::string WithDetails(const std::string& text, const std::string& details);
// The message and its details (empty when it has none).
std::pair<std::string, std::string> SplitDetails(const std::string& text);
// Message and details one after the other, for front ends that cannot fold.
std::string Unfolded(const std::string& text);

enum class DialogKind { Error, Warning, Information, YesNo, YesNoCancel, OkCancel, YesNoAll };
enum class DialogAnswer { Ok, Cancel, Yes, No, NoToAll, YesToAll };

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // Blocks the calling worker until answered; messages without a choice answer Ok.
    virtual DialogAnswer Show(DialogKind kind, const std::string& text) = 0;

    void Error(const std::string& t) { Show(DialogKind::Error, t); }
    void Warning(const std::string& t) { Show(DialogKind::Warning, t); }
    void Info(const std::string& t) { Show(DialogKind::Information, t); }
};

// Records every text and answers from a script (then with a default). Safe to show from any thread;
// read `shown` once the operation is over, or take a copy with Snapshot() while it runs.
class ScriptedDialogs : public UserDialogs {
public:
    struct Shown {
        DialogKind kind;
        std::string text;
    };
    explicit ScriptedDialogs(std::vector<DialogAnswer> script = {}, DialogAnswer fallback = DialogAnswer::Yes)
        : script_(std::move(script)), fallback_(fallback) {}

    ScriptedDialogs(const ScriptedDialogs& o) : shown(o.Snapshot()), script_(o.script_), next_(o.next_), fallback_(o.fallback_) {}
    ScriptedDialogs& operator=(const ScriptedDialogs& o);

    DialogAnswer Show(DialogKind kind, const std::string& text) override;
    std::vector<Shown> Snapshot() const;

    std::vector<Shown> shown;

private:
    mutable std::mutex mu_;
    std::vector<DialogAnswer> script_;
    std::size_t next_ = 0;
    DialogAnswer fallback_;
};

// Answers nothing interactively: for front ends without a user (batch, fuzzing).
class SilentDialogs : public UserDialogs {
public:
    explicit SilentDialogs(DialogAnswer answer = DialogAnswer::No) : answer_(answer) {}
    DialogAnswer Show(DialogKind kind, const std::string&) override;

private:
    DialogAnswer answer_;
};

}  // namespace qx
