#include "seams/user_dialogs.h"

namespace qx {

namespace {
bool AsksQuestion(DialogKind k) {
    return k == DialogKind::YesNo || k == DialogKind::YesNoCancel || k == DialogKind::OkCancel ||
           k == DialogKind::YesNoAll;
}
}  // namespace

DialogAnswer ScriptedDialogs::Show(DialogKind kind, const std::string& text) {
    shown.push_back({kind, text});
    if (!AsksQuestion(kind)) return DialogAnswer::Ok;
    return next_ < script_.size() ? script_[next_++] : fallback_;
}

DialogAnswer SilentDialogs::Show(DialogKind kind, const std::string&) {
    return AsksQuestion(kind) ? answer_ : DialogAnswer::Ok;
}

}  // namespace qx
