/*
 * Routes dialog requests: questions, and every message in Show mode, go to the user. In Collect
 * mode errors and warnings are kept, in Suppress mode dropped, and both answer Ok.
 */
#include "seams/error_policy.h"

#include <utility>

namespace qx {

DialogAnswer ErrorPolicy::Show(DialogKind kind, const std::string& text) {
    const bool message = kind == DialogKind::Error || kind == DialogKind::Warning;
    const ErrorReport mode = mode_;
    if (message && mode == ErrorReport::Show) {
        Witness w;
        {
            std::lock_guard lock(mu_);
            // The witness is copied under the lock and called outside it, so it may call
            // SetWitness without deadlocking.
            w = witness_;
        }
        if (w) w(kind, text);
    }
    if (!message || mode == ErrorReport::Show) return user_.Show(kind, text);
    if (mode == ErrorReport::Collect) {
        std::lock_guard lock(mu_);
        collected_.push_back(text);
    }
    return DialogAnswer::Ok;
}

std::vector<std::string> ErrorPolicy::TakeCollected() {
    std::lock_guard lock(mu_);
    return std::exchange(collected_, {});
}

void ErrorPolicy::Reset() {
    mode_ = ErrorReport::Show;
    std::lock_guard lock(mu_);
    collected_.clear();
    witness_ = nullptr;
}

void ErrorPolicy::SetWitness(Witness w) {
    std::lock_guard lock(mu_);
    witness_ = std::move(w);
}

}  // namespace qx
