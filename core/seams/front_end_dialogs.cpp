/*
 * Hands each dialog to the front end's thread and blocks the asking worker until it is answered.
 * Answer and AbortPending fill a Pending under the mutex, and the first answer set wins, so a
 * front-end answer that arrives after an abort is dropped.
 */
#include "seams/front_end_dialogs.h"

#include <algorithm>

namespace qx {

DialogAnswer FrontEndDialogs::Show(DialogKind kind, const std::string& text) {
    // On the front end's own thread the dialog runs directly, because waiting there would block
    // the thread that has to answer.
    if (frontEnd_.OnFrontEndThread()) return shown_.Show(kind, text);
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(mu_);
        if (aborted_) return DialogAnswer::Cancel;
        open_.push_back(pending);
    }
    frontEnd_.Execute([this, pending, kind, text] {
        {
            std::lock_guard lock(mu_);
            if (pending->answer) return;  // aborted before the front end got to it
        }
        Answer(pending, shown_.Show(kind, text));
    });
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return pending->answer.has_value(); });
    std::erase(open_, pending);
    return *pending->answer;
}

void FrontEndDialogs::Answer(const std::shared_ptr<Pending>& p, DialogAnswer a) {
    {
        std::lock_guard lock(mu_);
        if (!p->answer) p->answer = a;
    }
    cv_.notify_all();
}

void FrontEndDialogs::AbortPending() {
    {
        std::lock_guard lock(mu_);
        aborted_ = true;
        for (auto& p : open_)
            if (!p->answer) p->answer = DialogAnswer::Cancel;
    }
    cv_.notify_all();
}

}  // namespace qx
