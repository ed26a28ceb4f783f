/*
 * Packs a message's details behind kDetailsMark and splits them off again. It also provides two
 * answerers: ScriptedDialogs records each dialog and answers from its script in order, and
 * SilentDialogs gives one fixed answer. Both answer Ok to messages that ask nothing.
 */
#include "seams/user_dialogs.h"

namespace qx {

namespace {
bool AsksQuestion(DialogKind k) {
    return k == DialogKind::YesNo || k == DialogKind::YesNoCancel || k == DialogKind::OkCancel ||
           k == DialogKind::YesNoAll;
}
}  // namespace

std::string WithDetails(const std::string& text, const std::string& details) {
    if (details.empty()) return text;
    // For example "Failed" with details "X" gives "Failed", two CR LF pairs, the mark, then "X".
    return text + "\r\n\r\n" + kDetailsMark + details;
}

std::pair<std::string, std::string> SplitDetails(const std::string& text) {
    const std::size_t mark = text.find(kDetailsMark);
    if (mark == std::string::npos) return {text, {}};
    std::string message = text.substr(0, mark);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    // The details start right after the one-byte mark, and trailing CR and LF are stripped from
    // the message, so this undoes WithDetails for a text without a final line break.
    return {std::move(message), text.substr(mark + 1)};
}

std::string Unfolded(const std::string& text) {
    std::string out = text;
    std::erase(out, kDetailsMark);
    return out;
}

ScriptedDialogs& ScriptedDialogs::operator=(const ScriptedDialogs& o) {
    if (this == &o) return *this;
    // The copy is taken before both locks are held, because Snapshot locks o.mu_ itself, and
    // scoped_lock then takes both mutexes without deadlock.
    auto copy = o.Snapshot();
    std::scoped_lock lock(mu_, o.mu_);
    shown = std::move(copy);
    script_ = o.script_;
    next_ = o.next_;
    fallback_ = o.fallback_;
    return *this;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::Snapshot() const {
    std::lock_guard lock(mu_);
    return shown;
}

DialogAnswer ScriptedDialogs::Show(DialogKind kind, const std::string& text) {
    std::lock_guard lock(mu_);
    shown.push_back({kind, text});
    if (!AsksQuestion(kind)) return DialogAnswer::Ok;
    return next_ < script_.size() ? script_[next_++] : fallback_;
}

DialogAnswer SilentDialogs::Show(DialogKind kind, const std::string&) {
    return AsksQuestion(kind) ? answer_ : DialogAnswer::Ok;
}

}  // namespace qx
